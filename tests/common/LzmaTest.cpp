/*
 * Tests the LZMA "alone" encoder and decoder, the byte scrambler, and the XML encrypted-file
 * format built on both. Streams are checked three ways: by reading the 13-byte header directly, by
 * decoding with liblzma's strict raw decoder, and by exchanging files with the xz command-line
 * tool in both directions. Failure tests cut, corrupt or inflate the header and expect a false
 * result with an error text, or an EXmlError for XML files. The encrypted file turns out to be a
 * scrambled 3-byte tag followed by an LZMA-alone stream of the XML text.
 */
#include "Lzma.h"
#include "ByteScrambler.h"
#include "Xml.h"

#include <gtest/gtest.h>
#include <lzma.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

// Deterministic input from seed 7: every third byte is random and the rest repeat a 9-character
// text, so the data both compresses and varies.
std::vector<uint8_t> Sample(size_t ASize) {
    std::vector<uint8_t> data(ASize);
    std::mt19937 random(7);
    for (size_t i = 0; i < ASize; ++i)
        data[i] = static_cast<uint8_t>(i % 3 == 0 ? random() : "settings "[i % 9]);
    return data;
}

std::vector<uint8_t> Encode(const std::vector<uint8_t>& AData) {
    std::vector<uint8_t> packed;
    std::string error;
    EXPECT_TRUE(LzmaAloneEncode(AData, packed, error)) << error;
    return packed;
}

// The process id in the name keeps parallel test runs from sharing files.
std::string TempPath(const std::string& AName) {
    return (std::filesystem::temp_directory_path() / ("px_lzma_" + std::to_string(::getpid()) + "_" + AName))
        .string();
}

void WriteFile(const std::string& APath, const std::vector<uint8_t>& ABytes) {
    std::ofstream(APath, std::ios::binary)
        .write(reinterpret_cast<const char*>(ABytes.data()), static_cast<std::streamsize>(ABytes.size()));
}

std::vector<uint8_t> ReadFile(const std::string& APath) {
    std::ifstream file(APath, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(Lzma, RoundTripAndHeaderLayout) {
    for (size_t size : {size_t{0}, size_t{1}, size_t{300000}}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> data = Sample(size);
        const std::vector<uint8_t> packed = Encode(data);
        ASSERT_GE(packed.size(), 13u);
        EXPECT_EQ(packed[0], 0x5D); // lc 3, lp 0, pb 2
        // Bytes 1 to 4 hold the dictionary size little-endian; 8u << 20 is 8 MiB.
        EXPECT_EQ(packed[1] | packed[2] << 8 | packed[3] << 16 | uint32_t{packed[4]} << 24, 8u << 20);
        uint64_t declared = 0;
        // Bytes 5 to 12 hold the uncompressed size little-endian, read here from the high byte
        // down. The encoder writes the real size, so 0, 1 and 300000 come back.
        for (int i = 7; i >= 0; --i)
            declared = declared << 8 | packed[5 + static_cast<size_t>(i)];
        EXPECT_EQ(declared, size);

        std::vector<uint8_t> back;
        std::string error;
        ASSERT_TRUE(LzmaAloneDecode(packed, back, error)) << error;
        EXPECT_EQ(back, data);
    }
}

TEST(Lzma, WritesNoEndMarker) {
    const std::vector<uint8_t> data = Sample(5000);
    const std::vector<uint8_t> packed = Encode(data);
    // A strict raw decoder that refuses an end marker reads it.
    lzma_filter filter{LZMA_FILTER_LZMA1, nullptr};
    // lzma_properties_decode reads the 5 property and dictionary bytes and allocates the options;
    // these are copied and then freed with free because no allocator is passed.
    ASSERT_EQ(lzma_properties_decode(&filter, nullptr, packed.data(), 5), LZMA_OK);
    lzma_options_lzma options = *static_cast<lzma_options_lzma*>(filter.options);
    free(filter.options);
    // With ext_flags 0 and the exact size set, the LZMA1EXT decoder requires the stream to end at
    // that size with no end marker.
    options.ext_flags = 0;
    lzma_set_ext_size(options, data.size());
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    std::vector<uint8_t> out(data.size() + 16);
    // Decoding starts past the 13-byte header, and the 16 spare output bytes let any excess output
    // show up as a size mismatch.
    size_t inPos = 13, outPos = 0;
    ASSERT_EQ(lzma_raw_buffer_decode(filters, nullptr, packed.data(), &inPos, packed.size(), out.data(),
                                     &outPos, out.size()),
              LZMA_OK);
    // All input must be consumed, so nothing follows the compressed data.
    EXPECT_EQ(inPos, packed.size());
    out.resize(outPos);
    EXPECT_EQ(out, data);
}

TEST(Lzma, InteroperatesWithXzInBothDirections) {
    const std::vector<uint8_t> data = Sample(200000);
    const std::string ours = TempPath("ours.lzma"), plain = TempPath("plain.bin"),
                      theirs = TempPath("theirs.lzma"), unpacked = TempPath("unpacked.bin");
    WriteFile(ours, Encode(data));
    WriteFile(plain, data);
    // Paths are single-quoted for the shell, and xz must unpack our file with exit status 0.
    ASSERT_EQ(std::system(("xz --format=lzma -dc '" + ours + "' > '" + unpacked + "'").c_str()), 0);
    EXPECT_EQ(ReadFile(unpacked), data);

    ASSERT_EQ(std::system(("xz --format=lzma -c '" + plain + "' > '" + theirs + "'").c_str()), 0);
    std::vector<uint8_t> back;
    std::string error;
    ASSERT_TRUE(LzmaAloneDecode(ReadFile(theirs), back, error)) << error; // unknown size, end marker
    EXPECT_EQ(back, data);
    // The same stream refused when it would unpack to more than the cap.
    EXPECT_FALSE(LzmaAloneDecode(ReadFile(theirs), back, error, 1000));
    EXPECT_NE(error.find("larger than 1000"), std::string::npos);
    // A refused decode leaves the output empty rather than partly filled.
    EXPECT_TRUE(back.empty());
    for (const std::string& path : {ours, plain, theirs, unpacked})
        std::remove(path.c_str());
}

TEST(Lzma, BadInputIsRefusedInWords) {
    const std::vector<uint8_t> data = Sample(50000);
    const std::vector<uint8_t> packed = Encode(data);
    std::vector<uint8_t> back;
    std::string error;

    // The cuts cover: no data, the properties byte and dictionary size only, one byte short of the
    // header, the header alone, half the stream, and all but the last byte.
    for (size_t keep : {size_t{0}, size_t{5}, size_t{12}, size_t{13}, packed.size() / 2, packed.size() - 1}) {
        SCOPED_TRACE(keep);
        EXPECT_FALSE(LzmaAloneDecode(std::span(packed).first(keep), back, error));
        EXPECT_FALSE(error.empty());
    }

    std::vector<uint8_t> huge = packed;
    for (int i = 5; i < 13; ++i)
        huge[static_cast<size_t>(i)] = 0x7F; // declares far more than the cap
    EXPECT_FALSE(LzmaAloneDecode(huge, back, error));
    EXPECT_NE(error.find("larger than"), std::string::npos);

    std::vector<uint8_t> dictionary = packed;
    dictionary[4] = 0xF0; // a dictionary of ~4 GiB
    EXPECT_FALSE(LzmaAloneDecode(dictionary, back, error));

    std::vector<uint8_t> badProperties = packed;
    // 0xFF is above 224, the largest valid lc, lp, pb properties byte.
    badProperties[0] = 0xFF;
    EXPECT_FALSE(LzmaAloneDecode(badProperties, back, error));

    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> corrupt = packed;
        for (int flips = 0; flips < 4; ++flips)
            corrupt[13 + random() % (corrupt.size() - 13)] ^= static_cast<uint8_t>(1 + random() % 255);
        if (LzmaAloneDecode(corrupt, back, error)) {
            EXPECT_EQ(back.size(), data.size()); // a lucky flip still yields the declared size
        }
    }
}

TEST(ByteScrambler, KnownBytesAndRoundTrip) {
    std::vector<uint8_t> bytes{0x43, 0x53, 0x45, 0xFF};
    const TScramblerKey key{0x10, 0x20};
    // The expected bytes are fixed output for this two-byte key, and unscrambling with the same
    // key must restore the input.
    ScrambleBytes(bytes, key);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0xA6, 0xA8, 0x54, 0x2F}));
    UnscrambleBytes(bytes, key);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x43, 0x53, 0x45, 0xFF}));

    std::vector<uint8_t> sample = Sample(1000), copy = sample;
    // The one-argument overloads use a default key; the empty vectors only have to be accepted.
    ScrambleBytes(copy);
    EXPECT_NE(copy, sample);
    UnscrambleBytes(copy);
    EXPECT_EQ(copy, sample);
    std::vector<uint8_t> empty;
    ScrambleBytes(empty);
    UnscrambleBytes(empty);
}

TEST(EncryptedXml, RoundTripLayoutAndFailures) {
    const std::string path = TempPath("secret.xml");
    TXml xml;
    TXmlNode* root = xml.Nodes().Add("users");
    // The ampersand and angle brackets check that markup characters survive saving and loading.
    root->Children().AddNode("name", "R&D <admin>");
    xml.SaveToEncryptedFile(path);

    std::vector<uint8_t> raw = ReadFile(path);
    ASSERT_GT(raw.size(), 16u);
    // The file on disk is scrambled, so its first bytes are not the "CSE" tag until they are
    // unscrambled with the default key.
    EXPECT_NE(std::string(raw.begin(), raw.begin() + 3), "CSE");
    UnscrambleBytes(raw);
    EXPECT_EQ(std::string(raw.begin(), raw.begin() + 3), "CSE");
    std::vector<uint8_t> text;
    std::string error;
    ASSERT_TRUE(LzmaAloneDecode(std::span(raw).subspan(3), text, error)) << error;
    EXPECT_EQ(std::string(text.begin(), text.end()), xml.Text());

    TXml loaded;
    loaded.LoadFromEncryptedFile(path);
    EXPECT_EQ(loaded.Root()->ChildAsString("name", ""), "R&D <admin>");

    TXml otherKey;
    otherKey.SetScramblerKey({0x01, 0x02});
    // A different key cannot recover the tag, so loading throws EXmlError.
    EXPECT_THROW(otherKey.LoadFromEncryptedFile(path), EXmlError);

    TXml missing;
    // A missing file is not an error; the document simply stays empty.
    missing.LoadFromEncryptedFile(path + ".missing");
    EXPECT_EQ(missing.Nodes().Count(), 0);

    // Files cut to 0, 2 or 10 bytes, or one byte short of full, must throw rather than load
    // partial text.
    for (size_t keep : {size_t{0}, size_t{2}, size_t{10}, raw.size() - 1}) {
        std::vector<uint8_t> truncated = ReadFile(path);
        truncated.resize(keep);
        const std::string cut = path + ".cut";
        WriteFile(cut, truncated);
        TXml broken;
        EXPECT_THROW(broken.LoadFromEncryptedFile(cut), EXmlError) << keep;
        std::remove(cut.c_str());
    }
    std::remove(path.c_str());
}
