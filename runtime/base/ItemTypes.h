#pragma once
// Data types, display formats and usages of data items, with their fixed name
// tables and the per-type facts (size, sign, range, allowed formats).
#include <cstdint>
#include <string>
#include <string_view>

enum TItemDataType : uint8_t {
    idtI8,
    idtU8,
    idtI16,
    idtU16,
    idtI32,
    idtU32,
    idtI64,
    idtU64,
    idtF32,
    idtF64,
    idtBitField,
    idtEnumeration,
    idtOther
};
constexpr int DataTypeCount = 13;

enum TItemFormat : uint8_t {
    ifDec,
    ifHex,
    ifBin,
    ifOct,
    ifAscii,
    ifDate,
    ifTime,
    ifDateTime,
    ifHMS,
    ifEdit,
    ifToggle
};
constexpr int FormatCount = 11;

enum TItemUsage : uint8_t { iuCaption, iuParam, iuValue };
constexpr int UsageCount = 3;

enum TEndianness : uint8_t { endLittle = 0, endBig = 1 };

struct TDataTypeInfo {
    std::string_view XmlName;
    std::string_view DisplayText;
    int ByteSize; // 0 where the size depends on the item (bit field, enumeration)
    bool Signed;
    int64_t Low;
    int64_t High; // u64 holds its high end as the integer -1
    TItemFormat FirstFormat;
    TItemFormat LastFormat;
};

const TDataTypeInfo& DataTypeInfo(TItemDataType type);
bool DataTypeHasInt(TItemDataType type);

std::string_view DataTypeToXml(TItemDataType type);
std::string_view DataTypeToDisplay(TItemDataType type);
TItemDataType XmlToDataType(std::string_view text);
std::string_view FormatToXml(TItemFormat format);
TItemFormat XmlToFormat(std::string_view text);
std::string_view UsageToXml(TItemUsage usage);
std::string_view UsageToDisplay(TItemUsage usage);
TItemUsage XmlToUsage(std::string_view text);

// Ordinals coming from outside are clamped into the table, like the text lookups.
TItemDataType DataTypeFromOrdinal(int ordinal);
TItemFormat FormatFromOrdinal(int ordinal);
TItemUsage UsageFromOrdinal(int ordinal);

// Base-type size of a bit field container and the bytes a field spans.
int BitFieldBaseSize(TItemDataType baseType);
int BitFieldSpan(int bitOffset, int bitWidth);
