// Raw decoding and encoding of elements in both byte orders, and write masks.
#include "model/RawCodec.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TBytesList = std::vector<uint8_t>;

// Fills the fields the codec reads. AddressWidth defaults to 4 and matters only for idtOther.
TRawLayout Layout(TItemDataType AType, int ASize, TEndianness AEndianness, int AAddressWidth = 4) {
    TRawLayout layout;
    layout.DataType = AType;
    layout.ByteSize = ASize;
    layout.Endianness = AEndianness;
    layout.AddressWidth = AAddressWidth;
    return layout;
}

} // namespace

// One element and its expected bytes in each byte order. Decoding uses the expected bytes, so
// every case checks both directions.
struct TCodecCase {
    TItemDataType Type;
    int Size;
    TValue Value;
    TBytesList Little;
    TBytesList Big;
};

TEST(RawCodec, EveryTypeInBothByteOrders) {
    const TCodecCase cases[] = {
        {idtI8, 1, TValue::Int(-2), {0xFE}, {0xFE}},
        {idtU8, 1, TValue::Int(254), {0xFE}, {0xFE}},
        {idtI16, 2, TValue::Int(-2), {0xFE, 0xFF}, {0xFF, 0xFE}},
        {idtU16, 2, TValue::Int(0x1234), {0x34, 0x12}, {0x12, 0x34}},
        {idtI32, 4, TValue::Int(-2), {0xFE, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFE}},
        {idtU32, 4, TValue::Int(0xFFFFFFFE), {0xFE, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFE}},
        {idtI64, 8, TValue::Int(0x0102030405060708), {8, 7, 6, 5, 4, 3, 2, 1}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {idtU64, 8, TValue::Int(-1), TBytesList(8, 0xFF), TBytesList(8, 0xFF)},
        {idtF32, 4, TValue::Float(1.0), {0, 0, 0x80, 0x3F}, {0x3F, 0x80, 0, 0}},
        {idtF64, 8, TValue::Float(-2.0), {0, 0, 0, 0, 0, 0, 0, 0xC0}, {0xC0, 0, 0, 0, 0, 0, 0, 0}},
        {idtEnumeration, 2, TValue::Int(0xFFFE), {0xFE, 0xFF}, {0xFF, 0xFE}},
        {idtEnumeration, 1, TValue::Int(200), {200}, {200}},
    };
    for (const TCodecCase& c : cases) {
        for (TEndianness e : {endLittle, endBig}) {
            const TBytesList& expected = e == endLittle ? c.Little : c.Big;
            const TRawLayout layout = Layout(c.Type, c.Size, e);
            // The buffer starts at 0x55, so a byte the encoder leaves unwritten shows up in the
            // comparison.
            TBytesList bytes(static_cast<size_t>(c.Size), 0x55);
            EncodeElement(layout, bytes.data(), c.Value);
            EXPECT_EQ(bytes, expected) << DataTypeToXml(c.Type) << " endianness " << e;
            const TValue back = DecodeElement(layout, expected.data());
            // FHasInt must match, so floats decode to the float form and integers to the integer
            // form. idtU64 -1 comes back from eight 0xFF bytes as -1.
            EXPECT_EQ(back.FHasInt, c.Value.FHasInt);
            EXPECT_EQ(back.AsFloat(), c.Value.AsFloat()) << DataTypeToXml(c.Type);
            EXPECT_EQ(back.AsInt(), c.Value.AsInt()) << DataTypeToXml(c.Type);
        }
    }
}

// With the byte size fixed at 4, the address width picks how many bytes are read. Width 2 little
// endian reads 01 02 as 0x0201, width 8 still reads only four bytes, and the mask marks min(width,
// 4) bytes.
TEST(RawCodec, OtherFollowsTheAddressWidth) {
    const TBytesList bytes = {0x01, 0x02, 0x03, 0x04};
    struct {
        int Width;
        int64_t Little, Big;
    } const cases[] = {
        {1, 0x01, 0x01},
        {2, 0x0201, 0x0102},
        {3, 0x030201, 0x010203},
        {4, 0x04030201, 0x01020304},
        {8, 0x04030201, 0x01020304},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeElement(Layout(idtOther, 4, endLittle, c.Width), bytes.data()).FIVal, c.Little)
            << c.Width;
        EXPECT_EQ(DecodeElement(Layout(idtOther, 4, endBig, c.Width), bytes.data()).FIVal, c.Big) << c.Width;
        TBytesList mask(4, 0);
        MarkElement(Layout(idtOther, 4, endLittle, c.Width), mask.data());
        EXPECT_EQ(std::count(mask.begin(), mask.end(), 0xFF), std::min(c.Width, 4)) << c.Width;
    }
}

// Bit fields keep the surrounding bits of their container and are checked for encoding, decoding
// and masking.
TEST(RawCodec, BitFieldTouchesOnlyItsBits) {
    // Example: size 2, offset 4, width 8, little endian. The container 0xF00F has bits 4 to 11
    // replaced by 0xAB, giving 0xFABF, stored as BF FA.
    struct {
        int Size, Offset, Width;
        TEndianness Endianness;
        int64_t Value;
        TBytesList Before, After;
    } const cases[] = {
        // Little endian: offset counts from the least significant bit of the container.
        {1, 3, 2, endLittle, 3, {0x00}, {0x18}},
        {1, 3, 2, endLittle, 0, {0xFF}, {0xE7}},
        // Big endian: offset counts from the most significant bit.
        {1, 1, 2, endBig, 3, {0x00}, {0x60}},
        {2, 4, 8, endLittle, 0xAB, {0x0F, 0xF0}, {0xBF, 0xFA}},
        // Widths of 32 bits and more keep every bit (unsigned 64-bit values).
        {8, 0, 40, endLittle, 0xFFFFFFFFFFLL, TBytesList(8, 0), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}},
        {8, 0, 64, endLittle, -1, TBytesList(8, 0), TBytesList(8, 0xFF)},
        {8,
         8,
         48,
         endBig,
         0x123456789ABCLL,
         TBytesList(8, 0),
         {0x00, 0xBC, 0x9A, 0x78, 0x56, 0x34, 0x12, 0x00}},
    };
    for (const auto& c : cases) {
        TRawLayout layout = Layout(idtBitField, c.Size, c.Endianness);
        layout.BitOffset = static_cast<uint8_t>(c.Offset);
        layout.BitWidth = static_cast<uint8_t>(c.Width);
        // The encoding starts from Before, so bits outside the field must survive unchanged.
        TBytesList bytes = c.Before;
        EncodeElement(layout, bytes.data(), TValue::Int(c.Value));
        EXPECT_EQ(bytes, c.After) << c.Offset << ":" << c.Width;
        EXPECT_EQ(DecodeElement(layout, bytes.data()).FIVal, c.Value) << c.Offset << ":" << c.Width;
        // MarkElement must set exactly the bits that encoding -1 sets, that is, every bit of the
        // field and no other.
        TBytesList mask(static_cast<size_t>(c.Size), 0);
        MarkElement(layout, mask.data());
        TBytesList ones(static_cast<size_t>(c.Size), 0);
        EncodeElement(layout, ones.data(), TValue::Int(-1));
        EXPECT_EQ(mask, ones);
    }
}

TEST(RawCodec, FloatsEncodeTheFloatFormAndIntegersTheIntegerForm) {
    TBytesList bytes(2, 0);
    // A float value written to an integer type is rounded. 2.5 becomes 2, stored little endian as
    // 02 00.
    EncodeElement(Layout(idtI16, 2, endLittle), bytes.data(), TValue::Float(2.5)); // halves to even
    EXPECT_EQ(bytes, (TBytesList{2, 0}));
    TBytesList f(4, 0);
    // An integer value written to F32 is converted first: 1 becomes 1.0f, whose little endian
    // bytes are 00 00 80 3F.
    EncodeElement(Layout(idtF32, 4, endLittle), f.data(), TValue::Int(1));
    EXPECT_EQ(f, (TBytesList{0, 0, 0x80, 0x3F}));
}

TEST(RawCodec, MaskCoversTheElementBytes) {
    TBytesList mask(8, 0);
    // Marking at offset 2 of an eight-byte buffer sets bytes 2 to 5 for a four-byte element and
    // leaves the rest 0.
    MarkElement(Layout(idtI32, 4, endBig), mask.data() + 2);
    EXPECT_EQ(mask, (TBytesList{0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
}
