// Target commands end to end through the runtime's exports: parameter writes through the
// write collection, single masked element writes, reads, reset and boot-loader entry, each
// checked against what the simulator really holds and logged.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "RuntimeHost.h"
#include "SimExchangeLog.h"
#include "SimRunner.h"

namespace {

using namespace std::chrono_literals;
using TBytes = std::vector<uint8_t>;

void PutLE(TBytes& ABytes, size_t AAt, int64_t AValue, size_t ASize) {
    for (size_t i = 0; i < ASize; ++i)
        ABytes[AAt + i] = static_cast<uint8_t>(static_cast<uint64_t>(AValue) >> (8 * i));
}

class KernelCommandsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        Sim =
            std::make_unique<TSimRunner>(std::vector<std::string>{"--log", SimLogPath, "--reset-ms", "200"});
        Host.AddPlugins({Sim->SlavePath(), 500, 5, 1});
    }
    void TearDown() override { EXPECT_LT(Host.Finalize(), 11s); }

    // Writes ABytes at AAddress with a plain write command.
    void Poke(uint32_t AAddress, TBytes ABytes) {
        ASSERT_EQ(Host.Run("write",
                           [&] {
                               return Host.Rt.PXProjectIPXProjectCmdWrite(
                                   Host.Project, AAddress, ABytes.data(),
                                   static_cast<int32_t>(ABytes.size()));
                           }),
                  0);
    }

    TTempFolder Folder;
    const std::string SimLogPath = Folder.Path("exchange.log");
    std::unique_ptr<TSimRunner> Sim;
    TRuntimeHost Host{PX_BIN_DIR};
};

TEST_F(KernelCommandsEndToEnd, ParametersWrittenThroughTheWriteCollectionReachTheUnit) {
    const IPXDataItem delay = Host.AddItem({92, pxdtI32, 1, pxduParam});
    const IPXDataItem limit = Host.AddItem({112, pxdtI32, 1, pxduParam});
    const IPXDataItem latitude = Host.AddItem({476, pxdtI16, 1, pxduParam});
    const IPXDataItem longitude = Host.AddItem({478, pxdtI16, 1, pxduParam});
    const IPXDataItem name = Host.AddItem({600, pxdtU8, 8, pxduParam});
    Host.BuildCollections();
    ASSERT_TRUE(Host.Connect());
    const TBytes before = Host.ReadBack(92, 24);
    ASSERT_EQ(before.size(), 24u);

    auto& rt = Host.Rt;
    ASSERT_TRUE(rt.PXDataItemSetIPXDataItemValuesToWriteAsInt(delay, 0, 1234567));
    ASSERT_TRUE(rt.PXDataItemSetIPXDataItemValuesToWriteAsInt(limit, 0, -4200));
    ASSERT_TRUE(rt.PXDataItemSetIPXDataItemValuesToWriteAsInt(latitude, 0, 4612));
    ASSERT_TRUE(rt.PXDataItemSetIPXDataItemValuesToWriteAsInt(longitude, 0, -1505));
    const std::string text = "Boiler12";
    for (int32_t i = 0; i < 8; ++i)
        ASSERT_TRUE(rt.PXDataItemSetIPXDataItemValuesToWriteAsInt(name, i, text[static_cast<size_t>(i)]));
    ASSERT_TRUE(rt.PXDataItemListIPXDataItemListTriggerWrite(Host.List));
    ASSERT_EQ(Host.Run("writeall", [&] { return rt.PXProjectIPXProjectCmdWriteAllParams(Host.Project); }), 0)
        << Host.LogText();

    // Only the items' bytes changed; the bytes between them that no item owns stayed.
    TBytes expected = before;
    PutLE(expected, 0, 1234567, 4);
    PutLE(expected, 20, -4200, 4);
    EXPECT_EQ(Host.ReadBack(92, 24), expected);
    TBytes location(4);
    PutLE(location, 0, 4612, 2);
    PutLE(location, 2, -1505, 2);
    EXPECT_EQ(Host.ReadBack(476, 4), location);
    EXPECT_EQ(Host.ReadBack(600, 8), TBytes(text.begin(), text.end())) << Host.LogText();
    // One transfer per run of touching items, in ascending address order, no fill-in.
    EXPECT_EQ(SimRequests(SimLogPath, "write"),
              (std::vector<std::string>{SimBytesAt(4, 92), SimBytesAt(4, 112), SimBytesAt(4, 476),
                                        SimBytesAt(8, 600)}));
}

TEST_F(KernelCommandsEndToEnd, ValueItemWritesOnlyItsElement) {
    // The items are never read, so their local copies are zeros: every other bit the unit
    // keeps must come from the unit itself.
    struct TCase {
        const char* Name;
        TItemDef Item;
        int32_t Index;
        int64_t Value;
        TBytes Before, After;
        std::string Transfers; // the simulator's requests for the element write
    } cases[] = {
        {"element 1 of three 16-bit values",
         {556, pxdtI16, 3},
         1,
         -2,
         {1, 2, 3, 4, 5, 6},
         {1, 2, 0xFE, 0xFF, 5, 6},
         "write " + SimBytesAt(2, 558)},
        {"three bits at bit 4",
         {566, pxdtBitField, 1, pxduValue, 4, 3},
         0,
         5,
         {0xA5},
         {0xD5},
         "read " + SimBytesAt(1, 566) + ", write " + SimBytesAt(1, 566)},
    };
    ASSERT_TRUE(Host.Connect());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const uint32_t address = c.Item.Address;
        Poke(address, c.Before);
        const IPXDataItem item = Host.AddItem(c.Item);
        const size_t reads = SimRequests(SimLogPath, "read").size(),
                     writes = SimRequests(SimLogPath, "write").size();
        // Without a write delay the element goes out as a plain write.
        ASSERT_EQ(Host.Run("write",
                           [&] {
                               return c.Index == 0
                                          ? Host.Rt.PXDataItemSetIPXDataItemValueToWriteAsInt(item, c.Value)
                                          : Host.Rt.PXDataItemSetIPXDataItemValuesToWriteAsInt(item, c.Index,
                                                                                               c.Value);
                           }),
                  0)
            << Host.LogText();
        EXPECT_EQ(Host.ReadBack(address, static_cast<int32_t>(c.Before.size())), c.After);
        // What the element write itself sent (the read-back above comes later in the log).
        std::string transfers;
        const auto readLines = SimRequests(SimLogPath, "read");
        const auto writeLines = SimRequests(SimLogPath, "write");
        if (readLines.size() > reads + 1)
            transfers = "read " + readLines[reads] + ", ";
        transfers += writeLines.size() > writes ? "write " + writeLines[writes] : "no write";
        EXPECT_EQ(transfers, c.Transfers);
    }
}

TEST_F(KernelCommandsEndToEnd, ReadReturnsTheBytesOfSeveralFrames) {
    ASSERT_TRUE(Host.Connect());
    // Larger than one frame's payload: the protocol splits it, the host gets it whole.
    const TBytes bytes = Host.ReadBack(0, 1000);
    ASSERT_EQ(bytes.size(), 1000u);
    EXPECT_EQ(TBytes(bytes.begin() + 7, bytes.begin() + 10), (TBytes{'A', '1', '0'}));
}

TEST_F(KernelCommandsEndToEnd, ResetAndBootLoaderEntryReachTheUnit) {
    const IPXDataItem power = Host.AddItem({64, pxdtI32});
    Host.BuildCollections();
    ASSERT_TRUE(Host.Connect());
    IPXTargetSystem target = 0;
    ASSERT_TRUE(Host.Rt.PXProjectGetIPXProjectTargetSystem(Host.Project, &target));
    auto features = [&] {
        uint32_t value = 0;
        Host.Rt.PXTargetSystemGetIPXTargetSystemFeatures(target, &value);
        return value;
    };

    ASSERT_EQ(Host.Run(
                  "boot", [&] { return Host.Rt.PXProjectIPXProjectCmdResetToBoot(Host.Project); }, 20s),
              0);
    EXPECT_TRUE(Host.Logged("Bootloader has been entered.")) << Host.LogText();
    EXPECT_TRUE(SimLogHas(SimLogPath, "restarting into the boot loader"));
    EXPECT_EQ(features() & 0x1u, 0u) << "the unit reports its boot loader";

    ASSERT_EQ(Host.Run(
                  "reset", [&] { return Host.Rt.PXProjectIPXProjectCmdReset(Host.Project); }, 20s),
              0);
    EXPECT_TRUE(Host.Logged("Unit has been successfully reset.")) << Host.LogText();
    EXPECT_TRUE(SimLogHas(SimLogPath, "restarting the application"));
    EXPECT_NE(features() & 0x1u, 0u) << "the unit runs its application again";
    // And live values flow again after the restart.
    const size_t seen = Host.Values[power].size();
    EXPECT_TRUE(Host.Pump([&] { return Host.Values[power].size() > seen; }, 15s));
}

} // namespace
