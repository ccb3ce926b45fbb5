// End to end through the runtime's exports only: px_runtime.so with prtqmk.so and
// drvcom.so against ferrino-sim on a pseudo-terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "PxRuntimeApi.h"
#include "RuntimeLib.h"
#include "SimRunner.h"

namespace {

using namespace std::chrono_literals;

#define PX_FN(Name) decltype(&::Name) Name = Lib.Get<std::remove_pointer_t<decltype(&::Name)>>(#Name)

// The exports a host needs for this scenario, bound by name from the real library.
struct TRuntime {
    TRuntimeLib Lib;
    PX_FN(PXProjectGroupCreate);
    PX_FN(PXProjectGroupDestroy);
    PX_FN(PXProjectGroupIPXProjectGroupAddProject);
    PX_FN(PXProjectGroupIPXProjectGroupFinalize);
    PX_FN(PXProjectGroupIPXProjectGroupRunPeriodic);
    PX_FN(SetPXProjectGroupIPXProjectGroupEventsOnCmdConnect);
    PX_FN(SetPXProjectGroupIPXProjectGroupEventsOnCmdTargetInfo);
    PX_FN(SetPXProjectGroupIPXProjectGroupEventsOnCmdRead);
    PX_FN(SetPXProjectGroupIPXProjectGroupEventsOnError);
    PX_FN(SetPXProjectGroupIPXProjectGroupEventsOnItemUpdate);
    PX_FN(PXProjectIPXProjectAddDataItems);
    PX_FN(PXProjectIPXProjectBuildCollections);
    PX_FN(PXProjectIPXProjectCmdConnect);
    PX_FN(PXProjectIPXProjectCmdRead);
    PX_FN(PXProjectGetIPXProjectConnectionStatus);
    PX_FN(PXProjectGetIPXProjectDrivers);
    PX_FN(PXProjectGetIPXProjectProtocols);
    PX_FN(PXProjectGetIPXProjectCurrentProfile);
    PX_FN(PXComProfileSetIPXComProfileMaxCollectionSize);
    PX_FN(PXComProfileSetIPXComProfileDataFillIn);
    PX_FN(PXComProfileSetIPXComProfileReconnectCount);
    PX_FN(PXPluginListIPXPluginListAdd);
    PX_FN(PXPluginListIPXPluginListLoadConfig);
    PX_FN(PXDataItemListIPXDataItemListAddItem);
    PX_FN(PXDataItemSetIPXDataItemAddressValue);
    PX_FN(PXDataItemSetIPXDataItemDataType);
    PX_FN(PXDataItemGetIPXDataItemValueAsText);
};

struct THost;
THost* GHost = nullptr;

// The host side: records every notification it receives.
struct THost {
    std::vector<std::string> Events;
    std::vector<std::string> Errors;
    std::map<IPXDataItem, std::vector<std::string>> Values;
    std::vector<uint8_t> ReadBytes;
};

std::string ItemText(TRuntime& rt, IPXDataItem item) {
    int32_t size = 0;
    if (!rt.PXDataItemGetIPXDataItemValueAsText(item, nullptr, &size) || size <= 0)
        return {};
    std::string text(static_cast<size_t>(size), '\0');
    rt.PXDataItemGetIPXDataItemValueAsText(item, text.data(), &size);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

TRuntime* GRuntime = nullptr;

uint8_t OnConnect(IPXProjectGroupEvents, IPXProject, TPXRetCode code) {
    GHost->Events.push_back("connect " + std::to_string(code));
    return 1;
}
uint8_t OnTargetInfo(IPXProjectGroupEvents, IPXProject, TPXRetCode code) {
    GHost->Events.push_back("info " + std::to_string(code));
    return 1;
}
uint8_t OnRead(IPXProjectGroupEvents, IPXProject, TPXRetCode code, TPXDataPtr data, int32_t count) {
    GHost->Events.push_back("read " + std::to_string(code));
    GHost->ReadBytes.assign(data, data + (data && count > 0 ? count : 0));
    return 1;
}
uint8_t OnError(IPXProjectGroupEvents, TPXErrorCode, const char* text) {
    GHost->Errors.push_back(text ? text : "");
    return 1;
}
uint8_t OnItemUpdate(IPXProjectGroupEvents, IPXProject, IPXDataItemList, IPXDataItem item) {
    GHost->Values[item].push_back(ItemText(*GRuntime, item));
    return 1;
}

class KernelEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        GHost = &Host;
        GRuntime = &Rt;
        ASSERT_TRUE(Rt.PXProjectGroupCreate(&Group));
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnCmdConnect(Group, 1, &OnConnect);
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnCmdTargetInfo(Group, 1, &OnTargetInfo);
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnCmdRead(Group, 1, &OnRead);
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnError(Group, 1, &OnError);
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnItemUpdate(Group, 1, &OnItemUpdate);
        ASSERT_TRUE(Rt.PXProjectGroupIPXProjectGroupAddProject(Group, &Project));
    }
    void TearDown() override {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(Rt.PXProjectGroupIPXProjectGroupFinalize(Group));
        EXPECT_LT(std::chrono::steady_clock::now() - start, 11s);
        Rt.PXProjectGroupDestroy(Group);
        GHost = nullptr;
    }

    // The configurator's default plug-in configurations, with the port of the simulator.
    void AddPlugins(const std::string& APort) {
        IPXPluginList drivers = 0, protocols = 0;
        ASSERT_TRUE(Rt.PXProjectGetIPXProjectDrivers(Project, &drivers));
        ASSERT_TRUE(Rt.PXProjectGetIPXProjectProtocols(Project, &protocols));
        int32_t driver = -1, protocol = -1;
        ASSERT_TRUE(Rt.PXPluginListIPXPluginListAdd(drivers, (std::string(PX_BIN_DIR) + "/drvcom.so").c_str(),
                                                    &driver));
        ASSERT_TRUE(Rt.PXPluginListIPXPluginListAdd(
            protocols, (std::string(PX_BIN_DIR) + "/prtqmk.so").c_str(), &protocol));
        ASSERT_GE(driver, 0);
        ASSERT_GE(protocol, 0);
        TPXBool ok = 0;
        const std::string driverConfig = "<serial_driver_configuration><port>" + APort +
                                         "</port><baud_rate>9</baud_rate><data_bits>1</"
                                         "data_bits><stop_bits>0</stop_bits><parity>0</parity>"
                                         "<read_timeout>500</read_timeout><inter_byte_timeout>5</"
                                         "inter_byte_timeout></serial_driver_configuration>";
        ASSERT_TRUE(Rt.PXPluginListIPXPluginListLoadConfig(drivers, driver, driverConfig.c_str(), &ok));
        const char* protocolConfig =
            "<quenmark_protocol_settings><address_range>4</address_range><base_address>0</base_address>"
            "<crc_polynomial>4129</crc_polynomial><crc_start>32768</crc_start><error_delay>1000</error_delay>"
            "<max_msg_size>256</max_msg_size><virtual_addressing>1</virtual_addressing></"
            "quenmark_protocol_settings>";
        ASSERT_TRUE(Rt.PXPluginListIPXPluginListLoadConfig(protocols, protocol, protocolConfig, &ok));
        IPXComProfile profile = 0;
        ASSERT_TRUE(Rt.PXProjectGetIPXProjectCurrentProfile(Project, &profile));
        Rt.PXComProfileSetIPXComProfileMaxCollectionSize(profile, 256);
        Rt.PXComProfileSetIPXComProfileDataFillIn(profile, 16);
        Profile = profile;
    }

    // The three phase powers (32-bit signed at 64, 68, 72).
    void AddPhasePowers() {
        IPXDataItemList list = 0;
        ASSERT_TRUE(Rt.PXProjectIPXProjectAddDataItems(Project, &list));
        for (uint32_t address : {64u, 68u, 72u}) {
            IPXDataItem item = 0;
            ASSERT_TRUE(Rt.PXDataItemListIPXDataItemListAddItem(list, &item));
            Rt.PXDataItemSetIPXDataItemAddressValue(item, address);
            Rt.PXDataItemSetIPXDataItemDataType(item, pxdtI32);
            Items.push_back(item);
        }
        ASSERT_TRUE(Rt.PXProjectIPXProjectBuildCollections(Project));
    }

    bool Pump(const std::function<bool()>& APredicate, std::chrono::milliseconds ATimeout = 15s) {
        const auto deadline = std::chrono::steady_clock::now() + ATimeout;
        while (std::chrono::steady_clock::now() < deadline) {
            Rt.PXProjectGroupIPXProjectGroupRunPeriodic(Group);
            if (APredicate())
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    bool Has(const std::string& AEvent) const {
        return std::find(Host.Events.begin(), Host.Events.end(), AEvent) != Host.Events.end();
    }

    TPXComConnectionStatus Status() {
        TPXComConnectionStatus status = -1;
        Rt.PXProjectGetIPXProjectConnectionStatus(Project, &status);
        return status;
    }

    size_t DistinctValues(IPXDataItem AItem) const {
        const auto it = Host.Values.find(AItem);
        if (it == Host.Values.end())
            return 0;
        return std::set<std::string>(it->second.begin(), it->second.end()).size();
    }

    TRuntime Rt;
    THost Host;
    IPXProjectGroup Group = 0;
    IPXProject Project = 0;
    IPXComProfile Profile = 0;
    std::vector<IPXDataItem> Items;
};

TEST_F(KernelEndToEnd, LiveValuesFlowAfterConnect) {
    TSimRunner sim({});
    AddPlugins(sim.SlavePath());
    AddPhasePowers();
    ASSERT_TRUE(Rt.PXProjectIPXProjectCmdConnect(Project));
    ASSERT_TRUE(Pump([&] { return Has("connect 0") && Has("info 0"); }));
    // Phase powers change over time: several distinct values arrive for L1.
    EXPECT_TRUE(Pump([&] { return DistinctValues(Items[0]) >= 3; }, 30s));
    EXPECT_EQ(Status(), pxcsConnected);

    ASSERT_TRUE(Rt.PXProjectIPXProjectCmdRead(Project, 7, 3)); // firmware type and version
    ASSERT_TRUE(Pump([&] { return Has("read 0"); }));
    EXPECT_EQ(Host.ReadBytes.size(), 3u);
}

TEST_F(KernelEndToEnd, ReconnectsWhenTheUnitComesBack) {
    TTempFolder folder;
    const std::string link = folder.Path("unit");
    auto sim = std::make_unique<TSimRunner>(std::vector<std::string>{"--link", link});
    AddPlugins(link);
    // Two failed passes before each reconnection attempt keep the test short.
    Rt.PXComProfileSetIPXComProfileReconnectCount(Profile, 2);
    AddPhasePowers();
    ASSERT_TRUE(Rt.PXProjectIPXProjectCmdConnect(Project));
    ASSERT_TRUE(Pump([&] { return DistinctValues(Items[0]) >= 1; }, 30s));
    sim->Kill();
    EXPECT_TRUE(Pump([&] {
        const auto s = Status();
        return s == pxcsNoResponse || s == pxcsReconnecting || s == pxcsNoTargetInfo;
    }));
    EXPECT_FALSE(Host.Errors.empty());
    sim = std::make_unique<TSimRunner>(std::vector<std::string>{"--link", link});
    EXPECT_TRUE(Pump([&] { return Status() == pxcsConnected; }, 90s)) << "status " << Status();
    const size_t before = Host.Values[Items[0]].size();
    EXPECT_TRUE(Pump([&] { return Host.Values[Items[0]].size() > before + 2; }, 30s));
}

TEST_F(KernelEndToEnd, CorruptedAndDroppedFramesNeverBecomeValues) {
    TSimRunner sim({"--corrupt-rate", "0.05", "--drop-rate", "0.02"});
    AddPlugins(sim.SlavePath());
    AddPhasePowers();
    ASSERT_TRUE(Rt.PXProjectIPXProjectCmdConnect(Project));
    EXPECT_TRUE(Pump([&] { return DistinctValues(Items[0]) >= 3; }, 60s));
    // The simulator's phase powers are plausible household values; a corrupted frame that
    // slipped through would show as a wild number.
    for (IPXDataItem item : Items)
        for (const std::string& text : Host.Values[item]) {
            const long value = std::stol(text);
            EXPECT_LT(std::labs(value), 100000) << text;
        }
}

} // namespace
