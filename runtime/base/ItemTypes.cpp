/*
 * Keeps one fixed table per enumeration, indexed by the enumerator's value, and maps enumerators
 * to and from their XML or display names. Every lookup from an enumerator or an outside ordinal is
 * clamped into its table. Every text lookup that finds no match falls back to the first entry, so
 * no call fails. The bit field helpers size a field's container from its base type, and give the
 * bytes a field covers from its bit offset and width.
 */
#include "ItemTypes.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr int64_t I64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t I64Max = std::numeric_limits<int64_t>::max();

// Float ranges are checked on doubles; the integer columns only matter for integer types.
constexpr std::array<TDataTypeInfo, DataTypeCount> Types = {{
    {"1-byte-signed", "i8", 1, true, -128, 127, ifDec, ifAscii},
    {"1-byte-unsigned", "u8", 1, false, 0, 255, ifDec, ifAscii},
    {"2-byte-signed", "i16", 2, true, -32768, 32767, ifDec, ifAscii},
    {"2-byte-unsigned", "u16", 2, false, 0, 65535, ifDec, ifAscii},
    {"4-byte-signed", "i32", 4, true, -2147483648LL, 2147483647LL, ifDec, ifAscii},
    {"4-byte-unsigned", "u32", 4, false, 0, 4294967295LL, ifDec, ifHMS},
    {"8-byte-signed", "i64", 8, true, I64Min, I64Max, ifDec, ifAscii},
    {"8-byte-unsigned", "u64", 8, false, 0, -1, ifDec, ifAscii},
    {"4-byte-float", "f32", 4, true, 0, 0, ifDec, ifDec},
    {"8-byte-float", "f64", 8, true, 0, 0, ifDec, ifDec},
    {"bit", "bit field", 0, false, 0, 0, ifEdit, ifToggle},
    {"enumeration", "enumeration", 0, false, 0, 0, ifDec, ifDec},
    {"void", "void", 4, false, 0, 4294967295LL, ifDec, ifOct},
}};

// The order must follow TItemFormat, since a format's value is its index here; the same holds for
// the two usage tables below.
constexpr std::array<std::string_view, FormatCount> FormatNames = {
    "dec", "hex", "bin", "oct", "ascii", "date", "time", "date&time", "hours", "edit", "toggle"};
constexpr std::array<std::string_view, UsageCount> UsageXml = {"caption", "parameter", "value"};
constexpr std::array<std::string_view, UsageCount> UsageDisplay = {"cap.", "par", "val"};

// Returns the position of the first exact match; an unknown text yields 0, which XmlToFormat and
// XmlToUsage read as dec and caption.
template <size_t N> int IndexOf(const std::array<std::string_view, N>& names, std::string_view text) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == text)
            return static_cast<int>(i);
    return 0;
}

// Negative ordinals map to 0 and ones past the end to the last entry; for example 20 with 13 types
// gives 12.
int Clamp(int ordinal, int count) {
    return std::clamp(ordinal, 0, count - 1);
}

} // namespace

const TDataTypeInfo& DataTypeInfo(TItemDataType type) {
    return Types[Clamp(type, DataTypeCount)];
}

// True for every type but the two floats, including bit field, enumeration and void.
bool DataTypeHasInt(TItemDataType type) {
    return type != idtF32 && type != idtF64;
}

std::string_view DataTypeToXml(TItemDataType type) {
    return DataTypeInfo(type).XmlName;
}
std::string_view DataTypeToDisplay(TItemDataType type) {
    return DataTypeInfo(type).DisplayText;
}

// Matches the XML name exactly and case-sensitively; unknown text becomes 1-byte-signed.
TItemDataType XmlToDataType(std::string_view text) {
    for (int i = 0; i < DataTypeCount; ++i)
        if (Types[i].XmlName == text)
            return static_cast<TItemDataType>(i);
    return idtI8;
}

std::string_view FormatToXml(TItemFormat format) {
    return FormatNames[Clamp(format, FormatCount)];
}
TItemFormat XmlToFormat(std::string_view text) {
    return static_cast<TItemFormat>(IndexOf(FormatNames, text));
}
std::string_view UsageToXml(TItemUsage usage) {
    return UsageXml[Clamp(usage, UsageCount)];
}
std::string_view UsageToDisplay(TItemUsage usage) {
    return UsageDisplay[Clamp(usage, UsageCount)];
}
TItemUsage XmlToUsage(std::string_view text) {
    return static_cast<TItemUsage>(IndexOf(UsageXml, text));
}

TItemDataType DataTypeFromOrdinal(int ordinal) {
    return static_cast<TItemDataType>(Clamp(ordinal, DataTypeCount));
}
TItemFormat FormatFromOrdinal(int ordinal) {
    return static_cast<TItemFormat>(Clamp(ordinal, FormatCount));
}
TItemUsage UsageFromOrdinal(int ordinal) {
    return static_cast<TItemUsage>(Clamp(ordinal, UsageCount));
}

// Only u16 and u32 bases get their own size; any other base type counts as one byte.
int BitFieldBaseSize(TItemDataType baseType) {
    if (baseType == idtU16)
        return 2;
    if (baseType == idtU32)
        return 4;
    return 1;
}

// The end bit decides: offset 3 with width 4 ends at 7 and spans 1 byte; offset 10 with width 10
// ends at 20 and spans 4; an end of 32 or more spans 8.
int BitFieldSpan(int bitOffset, int bitWidth) {
    const int end = bitOffset + bitWidth;
    if (end < 8)
        return 1;
    if (end < 16)
        return 2;
    if (end >= 32)
        return 8;
    return 4;
}
