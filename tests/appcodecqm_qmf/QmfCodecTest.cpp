// The .qmf codec through its real exports: settings, decoding of objcopy output and of
// hand-made records, and the decode errors that must stop a download.
#include "IntfAppCodec.h"
#include "SharedLibrary.h"
#include "TextConv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Collects each log line the plug-in sends; SetUp clears it so counts and contents belong to one
// test.
std::vector<std::string> GLog;

// The first argument is ignored; the UTF-16 text is stored as UTF-8.
void LogCallback(uint64_t, TLogType, const char16_t* AText) {
    GLog.push_back(Utf16ToUtf8(AText));
}

// One Intel HEX record with its checksum.
std::string Record(uint8_t AType, uint16_t AOffset, const std::vector<uint8_t>& AData) {
    // Byte layout: data length, offset high byte, offset low byte, record type, data, then
    // checksum. For example, Record(0, 0x0004, {5, 6, 7}) sums 3+0+4+0+5+6+7 = 0x19, so its
    // checksum is 0xE7 and the text is ":03000400050607E7".
    std::vector<uint8_t> bytes{static_cast<uint8_t>(AData.size()), static_cast<uint8_t>(AOffset >> 8),
                               static_cast<uint8_t>(AOffset), AType};
    bytes.insert(bytes.end(), AData.begin(), AData.end());
    uint8_t sum = 0;
    for (uint8_t b : bytes)
        sum = static_cast<uint8_t>(sum + b);
    // The checksum is the two's complement of the low byte of the sum, so all bytes including it
    // add up to zero modulo 256.
    bytes.push_back(static_cast<uint8_t>(-sum));
    std::string text = ":";
    char hex[3];
    for (uint8_t b : bytes) {
        std::snprintf(hex, sizeof hex, "%02X", b);
        text += hex;
    }
    return text + "\n";
}

// The standard Intel HEX end-of-file record: type 01, no data.
const std::string kEof = ":00000001FF\n";

class QmfCodec : public ::testing::Test {
protected:
    void SetUp() override {
        // The codec is loaded from the build's binary directory; a missing export fails SetUp
        // before any test body runs.
        ASSERT_TRUE(FLib.Load(std::string(PX_BIN_DIR) + "/appcodecqm_qmf.so")) << FLib.Error();
        FOpen = FLib.Function<TPlgHandle()>("Open");
        FClose = FLib.Function<TPlgBool(TPlgHandle)>("Close");
        FDecode = FLib.Function<uint32_t(TPlgHandle, const char16_t*, TAppCodecData*)>("Decode");
        FPropLoad = FLib.Function<TPlgBool(TPlgHandle, const char*)>("PropLoad");
        FPropGet = FLib.Function<uint64_t(TPlgHandle, uint32_t)>("PropGet");
        ASSERT_TRUE(FOpen && FClose && FDecode && FPropLoad && FPropGet);
        FHandle = FOpen();
        ASSERT_NE(FHandle, 0u);
        FLib.Function<TPlgBool(TPlgHandle, uint64_t)>("SetCallbackTarget")(FHandle, 1);
        // Decode errors reach GLog through this callback.
        FLib.Function<TPlgBool(TPlgHandle, TLogCallback)>("SetLogCallback")(FHandle, LogCallback);
        // The process id keeps parallel runs apart; TearDown removes the directory.
        FDir = fs::temp_directory_path() / ("qmf_test_" + std::to_string(::getpid()));
        fs::create_directories(FDir);
        GLog.clear();
    }
    void TearDown() override {
        // Close is called only when SetUp got a handle, because TearDown also runs after a failed
        // assertion in SetUp.
        if (FClose && FHandle)
            FClose(FHandle);
        fs::remove_all(FDir);
    }

    void Settings(int ASegmentSize, const std::string& ACode) {
        const std::string xml = "<qm_qmf_application_codec_settings><segment_size>" +
                                std::to_string(ASegmentSize) + "</segment_size><expected_firmware_code>" +
                                ACode + "</expected_firmware_code></qm_qmf_application_codec_settings>";
        // A settings document is accepted when PropLoad returns 1.
        ASSERT_EQ(FPropLoad(FHandle, xml.c_str()), 1);
    }

    std::string Write(const std::string& AName, const std::string& AText) {
        const fs::path path = FDir / AName;
        // The temporary stream is flushed and closed at the end of this statement, before the path
        // is handed to Decode.
        std::ofstream(path, std::ios::binary) << AText;
        return path.string();
    }

    // The decoded segments as (address, bytes); fails the test on a decode error.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> Decode(const std::string& APath,
                                                                  uint32_t AExpect = 0) {
        // Zero-initialized, so a decode that fills nothing leaves SegmentCount at 0 and the loop
        // reads no segments.
        TAppCodecData data{};
        const uint32_t result = FDecode(FHandle, Utf8ToUtf16(APath).c_str(), &data);
        // 0 is the success code; the error cases pass 1.
        EXPECT_EQ(result, AExpect);
        std::vector<std::pair<uint32_t, std::vector<uint8_t>>> segments;
        for (uint32_t i = 0; i < data.SegmentCount; ++i) {
            const TAppCodecSegment& s = data.Segments[i];
            EXPECT_EQ(s.Code, 0u);
            segments.emplace_back(s.Address, std::vector<uint8_t>(s.Data, s.Data + s.Count));
        }
        return segments;
    }

    TSharedLibrary FLib;
    TPlgHandle (*FOpen)() = nullptr;
    TPlgBool (*FClose)(TPlgHandle) = nullptr;
    uint32_t (*FDecode)(TPlgHandle, const char16_t*, TAppCodecData*) = nullptr;
    TPlgBool (*FPropLoad)(TPlgHandle, const char*) = nullptr;
    uint64_t (*FPropGet)(TPlgHandle, uint32_t) = nullptr;
    TPlgHandle FHandle = 0;
    fs::path FDir;
};

TEST_F(QmfCodec, IdentityAndSettings) {
    uint32_t flags = 0;
    // GetFlags and GetID are called with handle 0, so they must work without an opened instance.
    ASSERT_EQ(FLib.Function<TPlgBool(TPlgHandle, uint32_t*)>("GetFlags")(0, &flags), 1);
    EXPECT_EQ(flags & PX_PLUGIN_KIND_MASK, static_cast<uint32_t>(pkAppCodec));
    EXPECT_EQ(Utf16ToUtf8(FLib.Function<const char16_t*(TPlgHandle)>("GetID")(0)), "appcodecqm_qmf");
    EXPECT_EQ(Utf16ToUtf8(FLib.Function<const char16_t*(TPlgHandle)>("GetDefaultExtension")(FHandle)), "qmf");
    EXPECT_NE(Utf16ToUtf8(FLib.Function<const char16_t*(TPlgHandle)>("GetFileFilter")(FHandle)).find("*.qmf"),
              std::string::npos);
    // 256 is the segment size before any settings are loaded.
    EXPECT_EQ(FPropGet(FHandle, cpMaxSegmentSize), 256u);

    Settings(128, "XYZ");
    EXPECT_EQ(FPropGet(FHandle, cpMaxSegmentSize), 128u);
    const char* saved = nullptr;
    ASSERT_EQ(FLib.Function<TPlgBool(TPlgHandle, const char**)>("PropSave")(FHandle, &saved), 1);
    EXPECT_NE(std::string(saved).find("<segment_size>128</segment_size>"), std::string::npos);
    EXPECT_NE(std::string(saved).find("<expected_firmware_code>XYZ</expected_firmware_code>"),
              std::string::npos);
    EXPECT_EQ(FPropLoad(FHandle, "<other/>"), 0);
    EXPECT_EQ(FPropLoad(FHandle, "not xml <"), 0);
    // Both rejected documents return 0 and leave the earlier size of 128 in place.
    EXPECT_EQ(FPropGet(FHandle, cpMaxSegmentSize), 128u);

    TAppCodecData data{};
    // Decoding with handle 0 must return PX_APPCODEC_NOT_CALLED.
    EXPECT_EQ(FDecode(0, u"/nonexistent.qmf", &data), static_cast<uint32_t>(PX_APPCODEC_NOT_CALLED));
}

// objcopy's output with extended linear address records, cut at the segment size.
TEST_F(QmfCodec, DecodesObjcopyOutputIntoSegments) {
    std::vector<uint8_t> image(1000);
    // The fixed seed makes every run use the same image.
    std::mt19937 random(7);
    for (auto& b : image)
        b = static_cast<uint8_t>(random());
    const fs::path bin = FDir / "image.bin", hex = FDir / "image.hex";
    std::ofstream(bin, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // This needs objcopy on the PATH. The start address 0x0800FF00 plus 1000 bytes ends at
    // 0x080102E8, which crosses a 64 KiB boundary, so objcopy has to emit a new extended linear
    // address record in the middle of the file.
    const std::string command =
        "objcopy -I binary -O ihex --change-addresses 0x0800FF00 " + bin.string() + " " + hex.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(hex);
    const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    Settings(256, "FNO");
    // The header's code matches the expected "FNO"; extra header fields are accepted.
    const auto segments = Decode(Write("fw.qmf", ";QMF code=FNO build=42 date=2026-12-13\n" + body));
    // 1000 bytes in 256-byte segments gives three full segments and one of 1000 - 768 = 232 bytes.
    // They start at base + 256·i regardless of where the address records fall.
    ASSERT_EQ(segments.size(), 4u);
    std::vector<uint8_t> joined;
    for (size_t i = 0; i < segments.size(); ++i) {
        EXPECT_EQ(segments[i].first, 0x0800FF00u + 256 * i);
        EXPECT_EQ(segments[i].second.size(), i < 3 ? 256u : 232u);
        joined.insert(joined.end(), segments[i].second.begin(), segments[i].second.end());
    }
    EXPECT_EQ(joined, image);
    // A successful decode logs nothing.
    EXPECT_TRUE(GLog.empty());
}

// Records out of order are merged where they touch; segment addressing (type 02) works;
// start-address records are ignored; an empty expected code accepts any file.
TEST_F(QmfCodec, MergesContiguousRecordsAndKeepsGaps) {
    // A segment size of 1000 exceeds all the data, so segments split only at address gaps.
    Settings(1000, "");
    // The records at 4 and at 0 touch, so they merge into bytes 0..6. The type 02 record sets the
    // segment base 0x1000, which is shifted by 4 bits to 0x10000, so {9} lands at 0x10000. The
    // type 05 record, the CRLF and the blank line are all accepted.
    const std::string text = ";QMF code=ANY\r\n" + Record(0, 0x0004, {5, 6, 7}) +
                             Record(0, 0x0000, {1, 2, 3, 4}) + "\n" + Record(2, 0, {0x10, 0x00}) +
                             Record(0, 0x0000, {9}) + Record(5, 0, {0, 0, 0, 0}) + kEof;
    const auto segments = Decode(Write("merge.qmf", text));
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0], (std::pair<uint32_t, std::vector<uint8_t>>{0, {1, 2, 3, 4, 5, 6, 7}}));
    EXPECT_EQ(segments[1], (std::pair<uint32_t, std::vector<uint8_t>>{0x10000, {9}}));

    // A header followed only by the end record decodes successfully into no segments.
    const auto none = Decode(Write("empty.qmf", ";QMF code=X\n" + kEof));
    EXPECT_TRUE(none.empty());
}

TEST_F(QmfCodec, DecodeErrorsNameFileAndLine) {
    Settings(256, "FNO");
    const std::string header = ";QMF code=FNO\n";
    const std::string good = Record(0, 0, {1, 2, 3, 4});
    std::string badSum = Record(0, 0x10, {1, 2});
    // The last checksum digit is swapped with whichever of '0' or '1' differs from it, so the
    // checksum can never still match.
    badSum[badSum.size() - 2] = badSum[badSum.size() - 2] == '0' ? '1' : '0';
    const struct {
        const char* Name;
        std::string Text;
        int Line;
        const char* Reason;
    } cases[] = {
        {"wrong code", ";QMF code=ABC\n" + good + kEof, 1, "firmware code \"ABC\""},
        {"no header", good + kEof, 1, "header"},
        {"header without code", ";QMF build=1\n" + good + kEof, 1, "firmware code"},
        {"bad checksum", header + good + badSum + kEof, 3, "checksum"},
        {"overlap", header + good + Record(0, 2, {9, 9}) + kEof, 3, "overlaps data of line 2"},
        {"no end record", header + good, 2, "truncated"},
        {"short record", header + good.substr(0, good.size() - 5) + "\n" + kEof, 2, "truncated"},
        {"not hex", header + good + "hello\n" + kEof, 3, "not an Intel HEX record"},
        {"bad digit", header + ":0400000001G20304F2\n" + kEof, 2, "hex digit"},
        {"after end", header + good + kEof + good, 4, "after the end-of-file"},
        {"unknown type", header + Record(7, 0, {}) + kEof, 2, "record type"},
        {"beyond 4 GiB", header + Record(4, 0, {0xFF, 0xFF}) + Record(0, 0xFFFE, {1, 2, 3}) + kEof, 3,
         "address range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        GLog.clear();
        const std::string path = Write("bad.qmf", c.Text);
        // Each bad file must fail with 1, give no segments and log exactly one line that holds the
        // path, "line N:" and the reason.
        EXPECT_TRUE(Decode(path, 1).empty());
        ASSERT_EQ(GLog.size(), 1u);
        EXPECT_NE(GLog[0].find(path), std::string::npos) << GLog[0];
        EXPECT_NE(GLog[0].find("line " + std::to_string(c.Line) + ":"), std::string::npos) << GLog[0];
        EXPECT_NE(GLog[0].find(c.Reason), std::string::npos) << GLog[0];
    }
    GLog.clear();
    // A missing file also fails with 1 and a single log line.
    EXPECT_TRUE(Decode((FDir / "missing.qmf").string(), 1).empty());
    EXPECT_EQ(GLog.size(), 1u);
}

} // namespace
