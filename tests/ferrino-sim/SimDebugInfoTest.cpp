// Packed debug information in the unit's program memory: announced in the info block,
// read back by upload, refused when the file cannot serve as one.
#include <gtest/gtest.h>

#include <fstream>

#include "Crc16.h"
#include "SimHarness.h"
#include "TargetInfo.h"

namespace {

// Where the simulator places the debug image, checked against the info block and used as the base
// for every upload.
constexpr uint32_t DebugInfoAddress = 0x00040000;

// The ofstream is a temporary, so the file is closed and flushed at the end of the statement,
// before any simulator opens it; an empty TBytes yields an empty file.
std::string WriteImage(const std::string& AName, const TBytes& ABytes) {
    const std::string path = TempPath(AName);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(ABytes.data()), static_cast<std::streamsize>(ABytes.size()));
    return path;
}

TEST(SimDebugInfo, ImageIsAnnouncedAndUploadedByteForByte) {
    // Not a multiple of the upload chunk, so the last piece is short.
    TBytes image(333);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 7 + 3);
    TSimProcess sim({"--debug-info", WriteImage("image.ddp", image)});
    TSimLine line(sim.SlavePath());

    const auto block = line.Info();
    ASSERT_TRUE(block);
    TTargetSystem info;
    ASSERT_TRUE(info.SetInfoString(*block));
    EXPECT_EQ(info.FDIAddress, DebugInfoAddress);
    EXPECT_EQ(info.FDISize, image.size());
    // The announced CRC covers the image from its ninth byte on, with the CRC started at 0.
    EXPECT_EQ(info.FDICRC, Crc16(image.data() + 8, image.size() - 8, 0));
    EXPECT_TRUE(info.DebugInfoPropertiesValid());

    TBytes uploaded;
    // The 333 bytes come back in pieces of 128, 128 and 77, each offset added to the image
    // address.
    for (size_t offset = 0; offset < image.size(); offset += 128) {
        const size_t count = std::min<size_t>(128, image.size() - offset);
        const auto piece = line.Upload(DebugInfoAddress + static_cast<uint32_t>(offset), count);
        ASSERT_TRUE(piece);
        uploaded.insert(uploaded.end(), piece->begin(), piece->end());
    }
    EXPECT_EQ(uploaded, image);
    // Around the image the program memory is erased.
    EXPECT_EQ(line.Upload(DebugInfoAddress - 1, 2), (TBytes{0xFF, image[0]}));
    // Offset 332 is the image's last byte, so the second byte read lies just past it.
    EXPECT_EQ(line.Upload(DebugInfoAddress + 332, 2), (TBytes{image[332], 0xFF}));
}

TEST(SimDebugInfo, WithoutImageTheBlockAnnouncesNone) {
    TSimProcess sim({});
    TSimLine line(sim.SlavePath());
    const auto block = line.Info();
    ASSERT_TRUE(block);
    TTargetSystem info;
    ASSERT_TRUE(info.SetInfoString(*block));
    EXPECT_EQ(info.FDISize, 0u);
    EXPECT_FALSE(info.DebugInfoPropertiesValid());
}

// Each bad file makes the simulator end before printing its PTY line, so the slave path stays
// empty and the exit status is 1.
TEST(SimDebugInfo, UnusableImageFileStopsTheStart) {
    const struct {
        const char* Name;
        std::string Path;
    } cases[] = {
        {"missing", TempPath("no-such-image.ddp")},
        {"empty", WriteImage("empty.ddp", {})},
        {"one MiB", WriteImage("huge.ddp", TBytes(0x100000, 0))},
    };
    for (const auto& c : cases) {
        TSimProcess sim({"--debug-info", c.Path});
        EXPECT_TRUE(sim.SlavePath().empty()) << c.Name;
        EXPECT_EQ(sim.Stop(), 1) << c.Name;
    }
}

} // namespace
