// Boot mode, firmware download into the boot loader, upload and reset.
#include <gtest/gtest.h>

#include "SimHarness.h"
#include "TargetInfo.h"

namespace {

// Sub-codes of the reset request: ResetCode restarts into the application and BootModeCode into
// the boot loader, as the names reported after each reset show.
constexpr uint8_t ResetCode = 0x2C, BootModeCode = 0x37;

// Records a test failure rather than stopping when the info block is missing or does not parse,
// and then returns the default-constructed info.
TTargetSystem InfoOf(TSimLine& ALine) {
    TTargetSystem info;
    const auto block = ALine.Info();
    EXPECT_TRUE(block);
    if (block) {
        EXPECT_TRUE(info.SetInfoString(*block));
    }
    return info;
}

// Bytes step by 13 from ASeed, wrapping at 256: seed 1 gives 0x01, 0x0E, 0x1B, 0x28, so a copy
// shifted by even one byte would not match.
TBytes Pattern(size_t ACount, uint8_t ASeed) {
    TBytes data(ACount);
    for (size_t i = 0; i < ACount; ++i)
        data[i] = static_cast<uint8_t>(ASeed + i * 13);
    return data;
}

TEST(SimBoot, BootLoaderCycleWithDownloadAndDump) {
    const std::string dump = TempPath("firmware-dump.hex");
    TSimProcess sim({"--fw-dump", dump, "--reset-ms", "200", "--gap-ms", "20"});
    TSimLine line(sim.SlavePath());

    // The application refuses downloads.
    EXPECT_FALSE(line.Download(0x10000, {1, 2, 3}, 300ms));

    ASSERT_TRUE(line.Reset(BootModeCode));
    ASSERT_TRUE(WaitForInfo(line));
    const auto loader = InfoOf(line);
    EXPECT_EQ(loader.FName, "FNO bootloader");
    EXPECT_EQ(loader.FVerMajor, 1);
    EXPECT_EQ(loader.FVerMinor, 2);
    const uint32_t features = TTargetSystem::ClsTranslateDeviceFeatures(loader.FFeatures, loader.FReserved);
    EXPECT_EQ(features & tfApplication, 0u);
    EXPECT_NE(features & tfFirmwareDownload, 0u);
    // The configurator reads version 0.0 from the boot loader and writes nothing.
    EXPECT_EQ(line.Read(8, 2), (TBytes{0, 0}));
    EXPECT_FALSE(line.Write(368, {'X'}, 0, 300ms));

    // The first two pieces are contiguous, 256 + 40 = 296 bytes from 0x10000 to 0x10127; the third
    // sits 8 bytes below 0x30000 and 8 above it.
    const TBytes first = Pattern(256, 1), second = Pattern(40, 9), far = Pattern(16, 200);
    ASSERT_TRUE(line.Download(0x10000, first));
    ASSERT_TRUE(line.Download(0x10100, second));
    ASSERT_TRUE(line.Download(0x2FFF8, far)); // crosses a 64 KiB boundary
    EXPECT_EQ(line.Upload(0x10100, 40), second);
    EXPECT_EQ(line.Upload(0x10128, 2), (TBytes{0xFF, 0xFF})) << "unwritten program memory is erased";

    ASSERT_TRUE(line.Reset(ResetCode));
    ASSERT_TRUE(WaitForInfo(line));
    EXPECT_EQ(InfoOf(line).FName, "Ferrino");
    EXPECT_EQ(line.Read(8, 2), (TBytes{'1', '0'}));
    EXPECT_EQ(line.Upload(0x10000, 256), first) << "the application can read its program memory";

    // The dump is Intel HEX: an address record opens each 64 KiB segment touched (1, 2 and 3),
    // data records hold 16 bytes, so 296 bytes need 19, and an end record closes the file.
    const std::string hex = ReadFile(dump);
    EXPECT_EQ(hex.rfind(":020000040001F9\n", 0), 0u) << hex.substr(0, 40);
    EXPECT_NE(hex.find(":10000000010E1B2835424F5C697683909DAAB7C4"), std::string::npos);
    EXPECT_NE(hex.find(":020000040002F8\n"), std::string::npos);
    EXPECT_NE(hex.find(":020000040003F7\n"), std::string::npos);
    EXPECT_EQ(hex.substr(hex.size() - 12), ":00000001FF\n");
    // Every record's checksum holds.
    size_t lines = 0;
    // pos moves past each newline and equals the size after the last one, ending the loop; each
    // record drops its colon and its hex pairs, checksum included, must sum to zero modulo 256.
    for (size_t pos = 0; pos < hex.size(); pos = hex.find('\n', pos) + 1) {
        const std::string record = hex.substr(pos + 1, hex.find('\n', pos) - pos - 1);
        unsigned sum = 0;
        for (size_t i = 0; i + 1 < record.size(); i += 2)
            sum += static_cast<unsigned>(std::stoul(record.substr(i, 2), nullptr, 16));
        EXPECT_EQ(sum & 0xFF, 0u) << record;
        ++lines;
    }
    EXPECT_EQ(lines, 3u + 19 + 2 +
                         1); // address records, 296 merged bytes, the far segment split at the boundary, end
}

TEST(SimBoot, BootLoaderSpeaksTheTerminal) {
    TSimProcess sim({"--reset-ms", "100"});
    TSimLine line(sim.SlavePath());
    ASSERT_TRUE(line.Terminal("")); // start-up banner of the application
    ASSERT_TRUE(line.Reset(BootModeCode));
    ASSERT_TRUE(WaitForInfo(line));
    const auto output = line.Terminal("");
    ASSERT_TRUE(output);
    EXPECT_EQ(std::string(output->begin(), output->end()), "FNO bootloader 1.2\r\nferrino> ");
}

// With a 2000 ms restart, an info request sent right after the reset acknowledgement gets no
// answer for 300 ms, yet the unit answers again later.
TEST(SimBoot, UnitIsDeafWhileItRestarts) {
    TSimProcess sim({"--reset-ms", "2000"});
    TSimLine line(sim.SlavePath());
    ASSERT_TRUE(line.Reset(ResetCode));
    line.Send({0xF0});
    EXPECT_TRUE(line.Silent(300ms));
    EXPECT_TRUE(WaitForInfo(line));
}

} // namespace
