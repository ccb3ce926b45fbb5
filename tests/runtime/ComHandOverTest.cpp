// Hand-over of calls from a worker thread to the host thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "comm/ComHandOver.h"

namespace {

using namespace std::chrono_literals;

TEST(ComHandOver, CallRunsOnlyWhenTheHostRunsPendingCalls) {
    TComHandOver handOver;
    std::atomic<bool> returned{false};
    std::thread::id ranOn;
    std::thread worker([&] {
        handOver.Call([&] { ranOn = std::this_thread::get_id(); });
        returned = true;
    });
    // The worker waits for the host; nothing runs until the host takes the call.
    handOver.WaitForWork(5s);
    EXPECT_FALSE(returned.load());
    EXPECT_EQ(handOver.RunPending(), 1);
    worker.join();
    EXPECT_TRUE(returned.load());
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(ComHandOver, FailingCallStillReleasesTheWorker) {
    TComHandOver handOver;
    std::thread worker([&] { handOver.Call([] { throw std::runtime_error("handler failed"); }); });
    while (handOver.RunPending() == 0)
        handOver.WaitForWork(100ms);
    worker.join();
}

TEST(ComHandOver, FinishWakesAWaitingHost) {
    TComHandOver handOver;
    // The worker finishes right after the host has run its last call, so the host is (almost
    // always) already waiting when the finish arrives.
    std::thread worker([&] {
        handOver.Call([] {});
        handOver.MarkFinished();
    });
    while (handOver.RunPending() == 0)
        handOver.WaitForWork(100ms);
    const auto start = std::chrono::steady_clock::now();
    handOver.WaitForWork(10s);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_TRUE(handOver.Finished());
    worker.join();
}

} // namespace
