// End to end through the runtime's exports only: px_runtime.so with prtqmk.so and
// drvcom.so against ferrino-sim on a pseudo-terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RuntimeHost.h"
#include "SimExchangeLog.h"
#include "SimRunner.h"

namespace {

using namespace std::chrono_literals;

class KernelEndToEnd : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_LT(Host.Finalize(), 11s);
        EXPECT_TRUE(Host.FinalizeResult);
    }

    // The three phase powers (32-bit signed at 64, 68, 72).
    void AddPhasePowers() {
        for (uint32_t address : {64u, 68u, 72u})
            Items.push_back(Host.AddItem({address, pxdtI32}));
        Host.BuildCollections();
    }

    TRuntimeHost Host{PX_BIN_DIR};
    std::vector<IPXDataItem> Items;
};

TEST_F(KernelEndToEnd, LiveValuesFlowAfterConnect) {
    TSimRunner sim({});
    Host.AddPlugins({sim.SlavePath()});
    AddPhasePowers();
    ASSERT_TRUE(Host.Connect());
    // Phase powers change over time: several distinct values arrive for L1.
    EXPECT_TRUE(Host.Pump([&] { return Host.DistinctValues(Items[0]) >= 3; }, 30s));
    // Connection and target info were reported before the first value.
    const auto& before = Host.EventsBeforeFirstUpdate;
    EXPECT_NE(std::find(before.begin(), before.end(), "connect 0"), before.end());
    EXPECT_NE(std::find(before.begin(), before.end(), "info 0"), before.end());
    EXPECT_EQ(Host.Status(), pxcsConnected);

    // Firmware type and version: 'A', then major and minor as ASCII digits.
    EXPECT_EQ(Host.ReadBack(7, 3), (std::vector<uint8_t>{'A', '1', '0'}));
}

TEST_F(KernelEndToEnd, ReconnectsWhenTheUnitComesBack) {
    TTempFolder folder;
    const std::string link = folder.Path("unit");
    auto sim = std::make_unique<TSimRunner>(std::vector<std::string>{"--link", link});
    Host.AddPlugins({link});
    // Two failed passes before each reconnection attempt keep the test short.
    Host.Rt.PXComProfileSetIPXComProfileReconnectCount(Host.Profile, 2);
    AddPhasePowers();
    ASSERT_TRUE(Host.Rt.PXProjectIPXProjectCmdConnect(Host.Project));
    ASSERT_TRUE(Host.Pump([&] { return Host.DistinctValues(Items[0]) >= 1; }, 30s));
    sim->Kill();
    EXPECT_TRUE(Host.Pump([&] {
        const auto s = Host.Status();
        return s == pxcsNoResponse || s == pxcsReconnecting || s == pxcsNoTargetInfo;
    }));
    // The user learns in words what happened to the line.
    EXPECT_TRUE(Host.Logged("protocol says: Serial port " + link)) << Host.LogText();
    sim = std::make_unique<TSimRunner>(std::vector<std::string>{"--link", link});
    EXPECT_TRUE(Host.Pump([&] { return Host.Status() == pxcsConnected; }, 90s)) << "status " << Host.Status();
    const size_t before = Host.Values[Items[0]].size();
    EXPECT_TRUE(Host.Pump([&] { return Host.Values[Items[0]].size() > before + 2; }, 30s));
}

TEST_F(KernelEndToEnd, FinalizeReturnsInTimeWhenTheUnitIsGoneMidRead) {
    TSimRunner sim({"--baud", "9600"}); // slow, so the kill lands inside a transfer
    Host.AddPlugins({sim.SlavePath()});
    Items.push_back(Host.AddItem({2304, pxdtU8, 200}));
    Host.BuildCollections();
    ASSERT_TRUE(Host.Connect());
    ASSERT_TRUE(Host.Pump([&] { return !Host.Values[Items[0]].empty(); }));
    sim.Kill();
    EXPECT_LT(Host.Finalize(), 11s);
    EXPECT_TRUE(Host.FinalizeResult);
}

// A flaky cable costs retries, not the connection: at 5 % damaged and 2 % lost replies the
// status stays "Connected", a configuration write is right to the byte or reported as failed,
// and no damaged reply ever becomes a value.
TEST_F(KernelEndToEnd, CorruptedAndDroppedFramesNeverBecomeValues) {
    TTempFolder folder;
    const std::string log = folder.Path("exchange.log");
    TSimRunner sim({"--corrupt-rate", "0.05", "--drop-rate", "0.02", "--seed", "19", "--log", log});
    Host.AddPlugins({sim.SlavePath()});
    const IPXDataItem name = Host.AddItem({600, pxdtU8, 8, pxduParam}); // nothing in the unit changes it
    AddPhasePowers();
    ASSERT_TRUE(Host.Connect(60s));

    const std::string text = "Flaky-42";
    for (int32_t i = 0; i < 8; ++i)
        ASSERT_TRUE(
            Host.Rt.PXDataItemSetIPXDataItemValuesToWriteAsInt(name, i, text[static_cast<size_t>(i)]));
    ASSERT_TRUE(Host.Rt.PXDataItemListIPXDataItemListTriggerWrite(Host.List));
    const int written = Host.Run(
        "writeall", [&] { return Host.Rt.PXProjectIPXProjectCmdWriteAllParams(Host.Project); }, 60s);
    if (written == 0)
        EXPECT_EQ(Host.ReadBack(600, 8), std::vector<uint8_t>(text.begin(), text.end()));
    else
        EXPECT_TRUE(Host.Logged("could not be written")) << Host.LogText();
    // A pass whose command found nothing left to send reports "Idle" until the next read.
    Host.Rt.PXDataItemListIPXDataItemListResetDataReceived(Host.List);
    ASSERT_TRUE(Host.Pump([&] {
        TPXBool received = 0;
        Host.Rt.PXDataItemListGetIPXDataItemListDataReceived(Host.List, &received);
        return received != 0;
    }));
    const std::string held = Host.ValueText(name);

    // Until the line has really lost and damaged replies, watching the status all along.
    std::set<TPXComConnectionStatus> statuses;
    const size_t nameUpdates = Host.Values[name].size();
    EXPECT_TRUE(Host.Pump(
        [&] {
            statuses.insert(Host.Status());
            return Host.DistinctValues(Items[0]) >= 3 && SimLogHas(log, "corrupted") &&
                   SimLogHas(log, "dropped");
        },
        60s));
    EXPECT_EQ(statuses, std::set<TPXComConnectionStatus>{pxcsConnected});
    EXPECT_EQ(Host.Values[name].size(), nameUpdates) << "the unchanged parameter changed in transit";
    EXPECT_EQ(Host.ValueText(name), held);
    // Every delivered value is one the simulator really held at that address.
    const auto replies = SimReadReplies(log);
    for (size_t i = 0; i < Items.size(); ++i) {
        const uint32_t address = 64 + 4 * static_cast<uint32_t>(i);
        std::set<std::string> held;
        for (const auto& reply : replies)
            if (reply.Address <= address && address + 4 <= reply.Address + reply.Data.size()) {
                const size_t at = address - reply.Address;
                int32_t value = 0;
                for (size_t k = 0; k < 4; ++k)
                    value |= static_cast<int32_t>(static_cast<uint32_t>(reply.Data[at + k]) << (8 * k));
                held.insert(std::to_string(value));
            }
        ASSERT_FALSE(held.empty());
        for (const std::string& text : Host.Values[Items[i]])
            EXPECT_TRUE(held.count(text)) << "delivered " << text << " at " << address;
    }
}

// The unit gone and back, ten times, on the same link: the port is reopened as soon as it
// is there again, values flow within 3 s of the unit answering (whatever the profile's retry
// counts), and closing while it is gone neither waits on a time-out nor leaves a thread.
TEST_F(KernelEndToEnd, ValuesAreBackSoonAfterTheUnitReturns) {
    TTempFolder folder;
    const std::string link = folder.Path("unit");
    auto sim = std::make_unique<TSimRunner>(std::vector<std::string>{"--link", link});
    Host.AddPlugins({link});
    AddPhasePowers();
    ASSERT_TRUE(Host.Connect());
    const auto received = [&] {
        TPXBool value = 0;
        Host.Rt.PXDataItemListGetIPXDataItemListDataReceived(Host.List, &value);
        return value != 0;
    };
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        sim->Kill();
        ASSERT_TRUE(Host.Pump([&] { return Host.Status() != pxcsConnected; }, 10s));
        Host.Rt.PXDataItemListIPXDataItemListResetDataReceived(Host.List);
        sim = std::make_unique<TSimRunner>(std::vector<std::string>{"--link", link});
        const auto back = std::chrono::steady_clock::now();
        ASSERT_TRUE(Host.Pump(received, 30s)) << Host.LogText();
        EXPECT_LT(std::chrono::steady_clock::now() - back, 3s);
    }
    sim->Kill();
    ASSERT_TRUE(Host.Pump([&] { return Host.Status() != pxcsConnected; }, 10s));
    const auto threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator());
    };
    const auto before = threads();
    EXPECT_LT(Host.Finalize(), 100ms);
    EXPECT_EQ(threads(), before - 1); // the project's communication thread has ended
}

} // namespace
