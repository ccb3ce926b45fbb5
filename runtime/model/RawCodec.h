#pragma once
// Decoding and encoding one element of a data item in the target's memory image.
#include "Value.h"
#include "base/ItemTypes.h"

#include <cstdint>

struct TRawLayout {
    TItemDataType DataType = idtI16;
    int ByteSize = 2; // bytes of one element (the container for bit fields)
    uint8_t BitOffset = 0;
    uint8_t BitWidth = 0;
    TEndianness Endianness = endLittle;
    int AddressWidth = 1; // decides the width of idtOther
};

// 'element' points at the element's first byte; ByteSize bytes are available.
TValue DecodeElement(const TRawLayout& layout, const uint8_t* element);
// Writes the element's representation; a bit field changes only its own bits.
void EncodeElement(const TRawLayout& layout, uint8_t* element, const TValue& value);
// Sets the element's bytes (for a bit field only its bits) to 1 in a write mask.
void MarkElement(const TRawLayout& layout, uint8_t* mask);
