// The "DDI" stream and the packed image: round trips through the store's own writer and
// readers, which types are kept, and input that lies about its sizes.
#include "Crc16.h"
#include "DebugInfoTestSupport.h"
#include "debuginfo/DebugInfoSymbolLookup.h"

#include <gtest/gtest.h>

namespace {
// Hands back null for any result other than Ok, so callers can test the pointer alone; the version
// is written to AVersion only on success.
std::unique_ptr<TDebugInfoData> Read(const std::vector<uint8_t>& AStream, uint32_t* AVersion = nullptr) {
    std::unique_ptr<TDebugInfoData> data;
    uint32_t version = 0;
    if (ReadDdiStream(AStream, data, version) != TDdiReadResult::Ok)
        return nullptr;
    if (AVersion)
        *AVersion = version;
    return data;
}

TEST(DdiStream, RoundTripKeepsSymbolsTypesAndBytesPerAddress) {
    // The in-memory sample is the reference: the stream is written with two bytes per address and
    // read back, and both descriptions must answer the same lookups identically.
    const TDebugInfo original = DebugInfoSample::Info(2);
    uint32_t version = 0;
    const auto data = Read(SampleStream(2), &version);
    ASSERT_TRUE(data);
    const TDebugInfo& loaded = data->Info();
    EXPECT_EQ(version, 2u);
    // The stream's version comes back through the out parameter only; the rebuilt description
    // keeps Version at 0 and FileName null, unlike the sample's Version 2.
    EXPECT_EQ(loaded.Version, 0u) << "built by the runtime, not a loader";
    EXPECT_EQ(loaded.FileName, nullptr);
    EXPECT_EQ(loaded.BytesPerAddress, 2u);
    ASSERT_EQ(loaded.CompileUnitCount, original.CompileUnitCount);
    for (uint32_t u = 0; u < original.CompileUnitCount; ++u) {
        const TCompileUnitDescriptor& a = original.CompileUnits[u];
        const TCompileUnitDescriptor& b = loaded.CompileUnits[u];
        EXPECT_STREQ(a.Text, b.Text);
        ASSERT_EQ(a.SymbolCount, b.SymbolCount);
        for (uint32_t s = 0; s < a.SymbolCount; ++s) {
            EXPECT_STREQ(a.Symbols[s].Text, b.Symbols[s].Text);
            EXPECT_EQ(a.Symbols[s].Address, b.Symbols[s].Address);
            EXPECT_EQ(a.Symbols[s].TypeKind, b.Symbols[s].TypeKind);
        }
    }
    // The renumbered types still describe every variable the same way.
    for (const char* symbol : {"counter", "a", "a[4]", "m[2]", "m[3][1]", "s.x", "s.flags:3", "s.inner.value",
                               "mode", "p", "unit@name"}) {
        // Each path, including array elements, a bit field and the second unit's name, is resolved
        // against both descriptions with two bytes per address; equal address, type, count, width
        // and aliases show that renumbering kept every reference pointing at the same type.
        TSymbolProps before, after;
        TSymbolAliases beforeAliases, afterAliases;
        ASSERT_TRUE(LookupSymbol(original, 2, symbol, nullptr, before, &beforeAliases)) << symbol;
        ASSERT_TRUE(LookupSymbol(loaded, 2, symbol, nullptr, after, &afterAliases)) << symbol;
        EXPECT_EQ(before.Address, after.Address) << symbol;
        EXPECT_EQ(before.DataType, after.DataType) << symbol;
        EXPECT_EQ(before.Count, after.Count) << symbol;
        EXPECT_EQ(before.AddressWidth, after.AddressWidth) << symbol;
        EXPECT_EQ(beforeAliases, afterAliases) << symbol;
    }
}

TEST(DdiStream, OnlyReachedTypesAreWrittenAndUnreachedTargetsAreMarked) {
    const auto data = Read(SampleStream());
    ASSERT_TRUE(data);
    const TDebugInfo& info = data->Info();
    // The sample holds 3 arrays, 2 bit fields, 2 enumerations, 2 pointers and 4 structures, each
    // table led by an entry nothing reaches; keeping only what a symbol reaches leaves 2, 1, 1, 1
    // and 2.
    EXPECT_EQ(info.ArrayCount, 2u);
    EXPECT_EQ(info.BitFieldCount, 1u);
    EXPECT_EQ(info.EnumerationCount, 1u);
    EXPECT_EQ(info.PointerCount, 1u);
    ASSERT_EQ(info.StructureCount, 2u) << "s_t and inner_t; target_t is reached only through p";
    EXPECT_STREQ(info.Structures[0].Text, "s_t");
    EXPECT_STREQ(info.Structures[1].Text, "inner_t");
    // inner_t was index 3; with target_t and unused_t not written, it lands second, so the member
    // of s_t now says 1.
    EXPECT_EQ(info.Structures[0].Members[2].TypeIndex, 1u) << "inner renumbered";
    // p's target structure is not written, so the pointer carries kNoTypeIndex instead of an index
    // into the shorter table.
    EXPECT_EQ(info.Pointers[0].TypeIndex, kNoTypeIndex);
    EXPECT_EQ(info.CompileUnits[0].Symbols[1].TypeIndex, 0u) << "a: second array became the first";
}

TEST(DdiStream, MarkingVisitsSelfReferencingTypesOnce) {
    // A structure containing itself, and an array whose element is itself.
    TStructureMember members[] = {{DebugInfoSample::kStructure, 0, 4, "self"},
                                  {DebugInfoSample::kU8, 0, 0, "x"}};
    TStructureDescriptor structures[] = {{0, 8, 2, members, "loop_t"}};
    uint32_t dims[] = {3};
    TArrayDescriptor arrays[] = {{DebugInfoSample::kArray, 0, 3, 1, dims}};
    TSymbolDescriptor symbols[] = {{0x10, 0, DebugInfoSample::kStructure, 0, "l"},
                                   {0x20, 0, DebugInfoSample::kArray, 0, "r"}};
    TCompileUnitDescriptor units[] = {{"u", 2, symbols}};
    TDebugInfo info{};
    info.Version = 2;
    info.CompileUnitCount = 1;
    info.CompileUnits = units;
    info.StructureCount = 1;
    info.Structures = structures;
    info.ArrayCount = 1;
    info.Arrays = arrays;
    // Both the structure and the array reach themselves, yet each table counts its single entry
    // once.
    TTypeMarks marks;
    marks.Mark(info);
    EXPECT_EQ(marks.Count(TTypeTable::Structures), 1u);
    EXPECT_EQ(marks.Count(TTypeTable::Arrays), 1u);
    // Listing the variables of a self-containing structure has to end; the test asks only that the
    // list stays within 65536 entries.
    EXPECT_LE(CollectVariables(info).size(), 65536u);

    TSymbolProps props;
    // Member self sits at offset 4 and leads back to loop_t, so each .self adds 4: three of them
    // give 0x10 + 12, and x at offset 0 adds nothing.
    ASSERT_TRUE(LookupSymbol(info, 1, "l.self.self.self.x", nullptr, props, nullptr));
    EXPECT_EQ(props.Address.Value, 0x10u + 12);
    // Every element of r is again r, so the path resolves at any depth, but the result has no
    // usable data type.
    ASSERT_TRUE(LookupSymbol(info, 1, "r[1][1][1]", nullptr, props, nullptr)) << "ends";
    EXPECT_EQ(props.DataType, idtOther) << "an array of itself has no element size";
    // The size of array 0 with one byte per address is 0, matching the missing element size above.
    EXPECT_EQ(TypeSize(info, DebugInfoSample::kArray, 0, 1), 0u);
}

// One case per hostile stream: a name for the failure message and bytes built with TDdiBytes that
// claim more than they carry or stop early.
struct THostileStream {
    const char* Name;
    std::vector<uint8_t> Stream;
};

std::vector<THostileStream> HostileStreams() {
    return {
        {"huge unit count", TDdiBytes().Signature().U32(2).U32(0xFFFFFFFF).Data()},
        {"huge symbol count", TDdiBytes().Signature().U32(2).U32(1).Name("u").U32(0x40000000).Data()},
        {"name without end", TDdiBytes().Signature().U32(2).U32(1).Bytes({'u', 'n', 'i'}).Data()},
        {"huge dimension count",
         TDdiBytes().Signature().U32(2).U32(0).U32(1).U32(5).U32(0).U32(4).U32(0x20000000).Data()},
        {"huge member count", TDdiBytes()
                                  .Signature()
                                  .U32(2)
                                  .U32(0)
                                  .U32(0)
                                  .U32(0)
                                  .U32(0)
                                  .U32(0)
                                  .U32(1)
                                  .U32(0)
                                  .U32(4)
                                  .Name("t")
                                  .U32(0xFFFFFF00)
                                  .Data()},
        {"stops in a symbol", TDdiBytes().Signature().U32(2).U32(1).Name("u").U32(1).U32(0x10).U32(0).Data()},
        {"missing bytes per address",
         TDdiBytes().Signature().U32(2).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).Data()},
    };
}

// Every hostile stream must be reported as Malformed and must leave the output pointer empty.
TEST(DdiStream, CountsBeyondTheDataAreRefused) {
    for (const THostileStream& c : HostileStreams()) {
        std::unique_ptr<TDebugInfoData> data;
        uint32_t version = 0;
        EXPECT_EQ(ReadDdiStream(c.Stream, data, version), TDdiReadResult::Malformed) << c.Name;
        EXPECT_FALSE(data) << c.Name;
    }
    std::unique_ptr<TDebugInfoData> data;
    uint32_t version = 0;
    // A wrong signature gives NotDdi, a result kept apart from Malformed.
    EXPECT_EQ(ReadDdiStream(TDdiBytes().Bytes({'D', 'D', 'X', 0}).U32(2).Data(), data, version),
              TDdiReadResult::NotDdi);
    // Version 1 ends after the type tables; reading it succeeds and reports version 1 through the
    // out parameter.
    EXPECT_EQ(ReadDdiStream(TDdiBytes().Signature().U32(1).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).Data(),
                            data, version),
              TDdiReadResult::Ok)
        << "a version 1 stream has no bytes per address";
    EXPECT_EQ(version, 1u);
}

TEST(DdiStream, TypeIndexesOutOfRangeResolveToNothing) {
    // A symbol naming structure 99 and a member naming array 7 of a table of none.
    const auto data = Read(TDdiBytes()
                               .Signature()
                               .U32(2)
                               .U32(1)
                               .Name("u")
                               .U32(2)
                               .U32(0x10)
                               .U32(0)
                               .U32(256)
                               .U32(99)
                               .Name("bad")
                               .U32(0x20)
                               .U32(0)
                               .U32(256)
                               .U32(0)
                               .Name("s")
                               .U32(0)
                               .U32(0)
                               .U32(0)
                               .U32(0)
                               .U32(1)
                               .U32(0)
                               .U32(4)
                               .Name("s_t")
                               .U32(1)
                               .U32(257)
                               .U32(7)
                               .U32(0)
                               .Name("arr")
                               .U32(1)
                               .Data());
    // The stream parses although its indexes point past their tables; they are met only when a
    // lookup follows them.
    ASSERT_TRUE(data);
    const TDebugInfo& info = data->Info();
    TSymbolProps props;
    // bad is found, but with structure 99 absent it has no members to descend into and only the
    // type idtOther.
    EXPECT_FALSE(LookupSymbol(info, 1, "bad.x", nullptr, props, nullptr));
    EXPECT_TRUE(LookupSymbol(info, 1, "bad", nullptr, props, nullptr));
    EXPECT_EQ(props.DataType, idtOther);
    // s exists, yet its member names array 7 of an empty array table, so no element can be
    // indexed.
    EXPECT_FALSE(LookupSymbol(info, 1, "s.arr[0]", nullptr, props, nullptr));
    EXPECT_EQ(TypeSize(info, 256, 99, 1), 0u);
    TTypeMarks marks;
    marks.Mark(info);
    // An out-of-range index is never marked, so it maps to kNoTypeIndex, and a stream written from
    // these marks still reads back.
    EXPECT_EQ(marks.WrittenIndex(256, 99), kNoTypeIndex);
    std::vector<uint8_t> again;
    WriteDdiStream(info, marks, 1, again);
    EXPECT_TRUE(Read(again));
}

TEST(PackedImage, RoundTripAndHeader) {
    const std::vector<uint8_t> stream = SampleStream();
    const std::vector<uint8_t> image = Packed(stream);
    ASSERT_GT(image.size(), kPackedImageHeaderSize);
    // Header layout: bytes 0 to 3 hold the whole image length little-endian, 4 and 5 a CRC16 with
    // seed 0 over everything from byte 8 on, 6 and 7 are zero, and the LZMA data starts at byte 8.
    const uint32_t length = image[0] | image[1] << 8 | image[2] << 16 | uint32_t{image[3]} << 24;
    EXPECT_EQ(length, image.size());
    EXPECT_EQ(image[4] | image[5] << 8, Crc16(image.data() + 8, image.size() - 8, 0));
    EXPECT_EQ(image[6], 0);
    EXPECT_EQ(image[7], 0);
    EXPECT_EQ(image[8], 0x5D) << "lc 3, lp 0, pb 2";
    std::vector<uint8_t> unpacked;
    // Unpacking must restore the exact stream bytes.
    ASSERT_EQ(UnpackImage(image, unpacked), TPackedImageError::None);
    EXPECT_EQ(unpacked, stream);
}

// Re-frames a body with a correct header, so only the LZMA part is hostile.
std::vector<uint8_t> Framed(std::vector<uint8_t> ABody) {
    // The length counts header plus body, and the CRC covers only the body, the same range the
    // checker reads from byte 8; bytes 6 and 7 stay zero.
    std::vector<uint8_t> image(8);
    const uint32_t length = static_cast<uint32_t>(ABody.size() + 8);
    const uint16_t crc = Crc16(ABody.data(), ABody.size(), 0);
    for (int i = 0; i < 4; ++i)
        image[i] = static_cast<uint8_t>(length >> (8 * i));
    image[4] = static_cast<uint8_t>(crc);
    image[5] = static_cast<uint8_t>(crc >> 8);
    image.insert(image.end(), ABody.begin(), ABody.end());
    return image;
}

TEST(PackedImage, HostileImagesGiveTheirError) {
    const std::vector<uint8_t> good = Packed(SampleStream());
    std::vector<uint8_t> oneShort = good;
    oneShort[0] = static_cast<uint8_t>(oneShort[0] - 1);
    std::vector<uint8_t> flipped = good;
    // Byte 20 lies after the header, so the length still matches and only the CRC catches the
    // change.
    flipped[20] ^= 0x40;
    // The LZMA part cut short by four bytes, with a byte in the middle flipped.
    std::vector<uint8_t> corrupt(good.begin() + 8, good.end() - 4);
    corrupt[corrupt.size() / 2] ^= 0xFF;
    // Declares 1 GiB of stream behind a handful of bytes.
    std::vector<uint8_t> huge(good.begin() + 8, good.begin() + 13);
    for (uint8_t b : {0, 0, 0, 0x40, 0, 0, 0, 0})
        huge.push_back(b);
    huge.insert(huge.end(), good.begin() + 21, good.end());
    const struct {
        const char* Name;
        std::vector<uint8_t> Image;
        TPackedImageError Error;
    } cases[] = {
        {"empty", {}, TPackedImageError::Size},
        {"shorter than the header", {8, 0, 0, 0, 0, 0, 0}, TPackedImageError::Size},
        {"header only, stated longer", {9, 0, 0, 0, 0, 0, 0, 0}, TPackedImageError::Size},
        {"length one short of the data", oneShort, TPackedImageError::Size},
        {"byte flipped after the header", flipped, TPackedImageError::Crc},
        {"corrupt and cut LZMA data", Framed(corrupt), TPackedImageError::Integrity},
        {"size field far beyond the cap", Framed(huge), TPackedImageError::Integrity},
        {"no LZMA data at all", Framed({}), TPackedImageError::Integrity},
    };
    // The output starts non-empty so that any write on failure would show; each case must return
    // its error and leave it as it was.
    for (const auto& c : cases) {
        std::vector<uint8_t> stream{1, 2, 3};
        EXPECT_EQ(UnpackImage(c.Image, stream), c.Error) << c.Name;
        EXPECT_EQ(stream, (std::vector<uint8_t>{1, 2, 3})) << c.Name << ": output untouched";
    }
    // The unpacked-size cap is 16 MiB for a 1000-byte image and 32 MiB for a 2 MiB one; a 1 GiB
    // size field on a small image lies far beyond it and is refused as Integrity.
    EXPECT_EQ(MaxUnpackedSize(1000), size_t{16} << 20);
    EXPECT_EQ(MaxUnpackedSize(size_t{2} << 20), size_t{32} << 20);
}

TEST(PackedImage, OversizedDictionaryIsBoundedByTheOutput) {
    // A 3.75 GiB dictionary in the header of a small image: decoded with what the output
    // can use instead of being reserved or refused.
    const std::vector<uint8_t> stream = SampleStream();
    const std::vector<uint8_t> good = Packed(stream);
    std::vector<uint8_t> body(good.begin() + 8, good.end());
    // Body bytes 1 to 4 are the little-endian dictionary size: 0xF0000000, that is 3.75 GiB.
    body[1] = 0;
    body[2] = 0;
    body[3] = 0;
    body[4] = 0xF0;
    std::vector<uint8_t> unpacked;
    ASSERT_EQ(UnpackImage(Framed(body), unpacked), TPackedImageError::None);
    EXPECT_EQ(unpacked, stream);
}
} // namespace
