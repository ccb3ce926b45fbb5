/*
 * Converts one element of a memory image between its raw bytes and a TValue, and marks the
 * element's footprint in a write mask. DecodeElement and EncodeElement dispatch on the data type.
 * Fixed-width integers and floats pass through ReadUnsigned and WriteUnsigned in the layout's byte
 * order, and floats are reinterpreted bit for bit. Bit fields read their whole container as a
 * little-endian number and then shift and mask, so encoding is a read-modify-write that keeps
 * neighbouring bits. MarkElement ORs the field's bits, or fills the element's bytes, in a parallel
 * mask buffer, using the same width helpers as the codec.
 */
#include "RawCodec.h"

#include <bit>
#include <cstring>

namespace {

// Reads 'size' bytes as a number in the given byte order.
uint64_t ReadUnsigned(const uint8_t* p, int size, TEndianness endianness) {
    // The value is built most significant byte first: p[0] first for big-endian, p[size-1] first
    // for little-endian. For example, little-endian bytes 34 12 read index 1 and then index 0,
    // giving 0x1234. 'size' must not exceed 8.
    uint64_t value = 0;
    for (int k = 0; k < size; ++k) {
        const int index = endianness == endBig ? k : size - 1 - k;
        value = (value << 8) | p[index];
    }
    return value;
}

// Byte k of the value, counting from the least significant, goes to p[k] for little-endian and to
// p[size-1-k] for big-endian. Bits above 'size' bytes are dropped. For example, 0x1234 in
// big-endian over 2 bytes gives p[0]=0x12 and p[1]=0x34.
void WriteUnsigned(uint8_t* p, int size, TEndianness endianness, uint64_t value) {
    for (int k = 0; k < size; ++k) {
        const int index = endianness == endBig ? size - 1 - k : k;
        p[index] = static_cast<uint8_t>(value >> (8 * k));
    }
}

// The sign bit of the top byte is moved to bit 63, then an arithmetic right shift brings it back.
// For example, 0xFFFE with 2 bytes uses a shift of 48 and yields -2. Callers pass 2 or 4.
int64_t SignExtend(uint64_t value, int bytes) {
    const int shift = 64 - 8 * bytes;
    return static_cast<int64_t>(value << shift) >> shift;
}

// Never past the element, whatever alias byte size was stored.
int EnumerationBytes(int byteSize) {
    // For example, 0 becomes 1 and 12 becomes 8.
    return byteSize < 1 ? 1 : byteSize > 8 ? 8 : byteSize;
}

int OtherBytes(int addressWidth) {
    // Only widths 1 to 3 are used as given; 0, negatives and anything above 3 give 4 bytes.
    return addressWidth >= 1 && addressWidth <= 3 ? addressWidth : 4;
}

// Bit fields are handled as unsigned 64-bit values for every width up to 64, so fields
// of 32 bits or more keep all their bits instead of a 32-bit mask.
uint64_t FieldMask(int width) {
    // Width 5 gives 0x1F. The branch exists because shifting a 64-bit 1 by 64 is undefined.
    return width >= 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
}

int FieldShift(const TRawLayout& layout) {
    // The container is always read little-endian, so for big-endian items BitOffset counts down
    // from the container's top bit. For example, ByteSize 2, offset 3 and width 4 in big-endian
    // give a shift of 16-3-4=9, covering bits 9 to 12.
    return layout.Endianness == endBig ? layout.ByteSize * 8 - layout.BitOffset - layout.BitWidth
                                       : layout.BitOffset;
}

// Guards every bit-field path: the container holds 1 to 8 bytes, the width is at least 1, and the
// field lies inside the container, which keeps shift plus width at most 64.
bool FieldFits(const TRawLayout& layout) {
    return layout.ByteSize >= 1 && layout.ByteSize <= 8 && layout.BitWidth >= 1 &&
           layout.BitOffset + layout.BitWidth <= layout.ByteSize * 8;
}

} // namespace

TValue DecodeElement(const TRawLayout& layout, const uint8_t* element) {
    const TEndianness e = layout.Endianness;
    switch (layout.DataType) {
    case idtI8:
        return TValue::Int(static_cast<int8_t>(element[0]));
    case idtU8:
        return TValue::Int(element[0]);
    case idtI16:
        return TValue::Int(SignExtend(ReadUnsigned(element, 2, e), 2));
    case idtU16:
        return TValue::Int(static_cast<int64_t>(ReadUnsigned(element, 2, e)));
    case idtI32:
        return TValue::Int(SignExtend(ReadUnsigned(element, 4, e), 4));
    case idtU32:
        return TValue::Int(static_cast<int64_t>(ReadUnsigned(element, 4, e)));
    case idtI64:
    case idtU64:
        // I64 and U64 share one path, so a U64 above INT64_MAX comes back as a negative int64
        // holding its bit pattern.
        return TValue::Int(static_cast<int64_t>(ReadUnsigned(element, 8, e)));
    case idtF32:
        // The 32 bits are taken as a float and then widened to double.
        return TValue::Float(std::bit_cast<float>(static_cast<uint32_t>(ReadUnsigned(element, 4, e))));
    case idtF64:
        return TValue::Float(std::bit_cast<double>(ReadUnsigned(element, 8, e)));
    case idtBitField: {
        // A layout whose field does not fit its container decodes as 0 rather than reading past
        // it.
        if (!FieldFits(layout))
            return TValue::Int(0);
        const uint64_t container = ReadUnsigned(element, layout.ByteSize, endLittle);
        return TValue::Int(
            static_cast<int64_t>((container >> FieldShift(layout)) & FieldMask(layout.BitWidth)));
    }
    case idtEnumeration:
        return TValue::Int(static_cast<int64_t>(ReadUnsigned(element, EnumerationBytes(layout.ByteSize), e)));
    case idtOther:
        return TValue::Int(static_cast<int64_t>(ReadUnsigned(element, OtherBytes(layout.AddressWidth), e)));
    }
    // Data type values not listed above decode as integer 0.
    return TValue::Int(0);
}

void EncodeElement(const TRawLayout& layout, uint8_t* element, const TValue& value) {
    const TEndianness e = layout.Endianness;
    switch (layout.DataType) {
    case idtI8:
    case idtU8:
        // AsInt rounds floats, and the cast keeps only the low bytes. For example, -1 becomes
        // 0xFF, and 70000 written as U16 becomes 0x1170.
        element[0] = static_cast<uint8_t>(value.AsInt());
        return;
    case idtI16:
    case idtU16:
        return WriteUnsigned(element, 2, e, static_cast<uint64_t>(value.AsInt()));
    case idtI32:
    case idtU32:
        return WriteUnsigned(element, 4, e, static_cast<uint64_t>(value.AsInt()));
    case idtI64:
    case idtU64:
        return WriteUnsigned(element, 8, e, static_cast<uint64_t>(value.AsInt()));
    case idtF32:
        // The double is narrowed to float before its 32 bits are taken.
        return WriteUnsigned(element, 4, e, std::bit_cast<uint32_t>(static_cast<float>(value.AsFloat())));
    case idtF64:
        return WriteUnsigned(element, 8, e, std::bit_cast<uint64_t>(value.AsFloat()));
    case idtBitField: {
        // With a field that does not fit, the element bytes are left untouched.
        if (!FieldFits(layout))
            return;
        const int shift = FieldShift(layout);
        const uint64_t mask = FieldMask(layout.BitWidth) << shift;
        uint64_t container = ReadUnsigned(element, layout.ByteSize, endLittle);
        // The field bits are cleared and the shifted value is ORed in under the mask, so extra
        // high bits of the value are dropped. For example, width 4 at shift 9 with value 0x13
        // stores only 0x3.
        container = (container & ~mask) | ((static_cast<uint64_t>(value.AsInt()) << shift) & mask);
        // Written back little-endian to match how the container was read.
        return WriteUnsigned(element, layout.ByteSize, endLittle, container);
    }
    case idtEnumeration:
        return WriteUnsigned(element, EnumerationBytes(layout.ByteSize), e,
                             static_cast<uint64_t>(value.AsInt()));
    case idtOther:
        return WriteUnsigned(element, OtherBytes(layout.AddressWidth), e,
                             static_cast<uint64_t>(value.AsInt()));
    }
}

// Marks only by setting bits, so marks from earlier calls stay. The default case covers
// layout.ByteSize bytes.
void MarkElement(const TRawLayout& layout, uint8_t* mask) {
    switch (layout.DataType) {
    case idtBitField:
        if (FieldFits(layout)) {
            // ORing keeps bits already set, so two fields in one container both end up marked.
            const uint64_t bits = ReadUnsigned(mask, layout.ByteSize, endLittle) |
                                  (FieldMask(layout.BitWidth) << FieldShift(layout));
            WriteUnsigned(mask, layout.ByteSize, endLittle, bits);
        }
        return;
    case idtEnumeration:
        std::memset(mask, 0xFF, static_cast<size_t>(EnumerationBytes(layout.ByteSize)));
        return;
    case idtOther:
        std::memset(mask, 0xFF, static_cast<size_t>(OtherBytes(layout.AddressWidth)));
        return;
    default:
        std::memset(mask, 0xFF, static_cast<size_t>(layout.ByteSize));
        return;
    }
}
