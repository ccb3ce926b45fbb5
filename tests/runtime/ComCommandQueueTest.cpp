// The command queue of a communication thread: bounds, suppression, ownership.
#include <gtest/gtest.h>

#include "comm/ComThread.h"

namespace {

// Counts live parameter objects so a test sees every one freed.
struct TCountedParams : TComCommandParams {
    // Static count of parameter objects alive, shared by all tests, hence reset in SetUp.
    static inline int Live = 0;
    TCountedParams() { ++Live; }
    ~TCountedParams() override { --Live; }
};

std::unique_ptr<TComCommandParams> Counted() {
    return std::make_unique<TCountedParams>();
}

class CommandQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        TCountedParams::Live = 0;
        // Captures each log entry the queue emits, so a test can check that a drop was reported or
        // stayed silent.
        Thread.OnLog = [this](TKLogType code, const std::string& text) { Log.emplace_back(code, text); };
    }
    TComThread Thread{"thread0"}; // never started: the queue alone is under test
    std::vector<std::pair<TKLogType, std::string>> Log;
};

// The queue holds 50 commands. The 51st is not queued, its parameters are freed at once (Live
// stays 50), and one error is logged; ClearCommands then frees all 50.
TEST_F(CommandQueueTest, FiftyFirstCommandIsDroppedWithMessageAndFreed) {
    for (int i = 0; i < 50; ++i)
        Thread.SetCommand(ccRead, Counted());
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(TCountedParams::Live, 50);
    Thread.SetCommand(ccInfo, Counted());
    EXPECT_EQ(TCountedParams::Live, 50);
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0].first, lgError);
    EXPECT_EQ(Log[0].second, "Kernel error: Command queue is full!");
    EXPECT_FALSE(Thread.CommandQueued(ccInfo));
    Thread.ClearCommands();
    EXPECT_EQ(TCountedParams::Live, 0);
    EXPECT_FALSE(Thread.IsCommandQueued());
}

// The flag drops a command only when it repeats the last added code and the queue is not empty.
// Dropped parameters are freed and nothing is logged.
TEST_F(CommandQueueTest, SameCodeAsLastAddedIsSuppressedOnlyWhileQueueHoldsCommands) {
    Thread.SetCommand(ccReopen, Counted(), true); // empty queue: accepted
    Thread.SetCommand(ccReopen, Counted(), true); // dropped silently
    EXPECT_EQ(TCountedParams::Live, 1);
    Thread.SetCommand(ccReopen, Counted(), false); // without the flag: accepted
    EXPECT_EQ(TCountedParams::Live, 2);
    Thread.SetCommand(ccConnect, Counted(), true);
    Thread.SetCommand(ccReopen, Counted(), true); // last added was ccConnect
    EXPECT_EQ(TCountedParams::Live, 4);
    Thread.ClearCommands();
    Thread.SetCommand(ccReopen, Counted(), true); // queue empty again, although last added was ccReopen
    EXPECT_EQ(TCountedParams::Live, 1);
    EXPECT_TRUE(Log.empty());
}

// Two Reopen calls leave one ccReopen queued; a second ClearCommands on the emptied queue changes
// nothing.
TEST_F(CommandQueueTest, ReopenQueuesOnlyOnceWhilePending) {
    Thread.Reopen(0);
    Thread.Reopen(0);
    EXPECT_TRUE(Thread.CommandQueued(ccReopen));
    Thread.ClearCommands();
    EXPECT_FALSE(Thread.CommandQueued(ccReopen));
    Thread.ClearCommands(); // on an empty queue: nothing happens
    EXPECT_FALSE(Thread.IsCommandQueued());
}

TEST_F(CommandQueueTest, DownloadInProgressWhileQueued) {
    EXPECT_FALSE(Thread.DownloadInProgress());
    Thread.SetCommand(ccDownload, std::make_unique<TDataPathParams>(0, TBytes{}, "/tmp/fw.qmf"));
    EXPECT_TRUE(Thread.DownloadInProgress());
    EXPECT_TRUE(Thread.IsCommandQueued());
}

// Next removes the command from Count, yet it keeps counting as queued while it is the active
// command; clearing the active command ends that, and Next on an empty queue returns ccNone.
TEST(CommandQueue, ActiveCommandCountsAsQueued) {
    TComCommandQueue queue;
    queue.Add({ccRead, std::make_unique<TAddressCountParams>(0, 0x100, 4)}, false);
    TComCommand taken = queue.Next();
    EXPECT_EQ(taken.Command, ccRead);
    ASSERT_NE(dynamic_cast<TAddressCountParams*>(taken.Parameters.get()), nullptr);
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_TRUE(queue.IsCommandQueued());
    EXPECT_TRUE(queue.CommandQueued(ccRead));
    queue.SetActiveCommand(ccNone);
    EXPECT_FALSE(queue.IsCommandQueued());
    EXPECT_EQ(queue.Next().Command, ccNone);
}

// Assign between objects of the same class copies every field; into an unrelated class only the
// system ID is taken, and the text stays.
TEST(CommandParams, AssignCopiesTheFieldsOfSharedClasses) {
    TAddressDelayParams source(3, {1, 2}, {0x0F}, 0x1234, 50);
    TAddressDelayParams same;
    same.Assign(source);
    EXPECT_EQ(same.SystemID(), 3);
    EXPECT_EQ(same.Data(), (TBytes{1, 2}));
    EXPECT_EQ(same.MaskData(), (TBytes{0x0F}));
    EXPECT_EQ(same.Address(), 0x1234u);
    EXPECT_EQ(same.Delay(), 50);

    TTextParams other(7, "text");
    other.Assign(source); // unrelated class: only the system ID
    EXPECT_EQ(other.SystemID(), 3);
    EXPECT_EQ(other.Text(), "text");

    // For this class the count is read back through Value().
    TAddressCountParams count(1, 0x40, 16);
    EXPECT_EQ(count.Value(), 16);
    EXPECT_EQ(count.Address(), 0x40u);
}

} // namespace
