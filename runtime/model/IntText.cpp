/*
 * Converts integers to and from text in decimal, hex, binary, octal and character formats. Hex and
 * binary writers show the 64-bit two's-complement pattern in a fixed number of digits, while
 * decimal and octal writers put a sign before the magnitude. Each reader stops at the first
 * character outside its digits and returns what it has read so far; hex and binary sign-extend
 * from their digit limit. Character texts are UTF-8 with one Latin-1 character per byte, converted
 * through NextCodePoint and AppendLatin1.
 */
#include "IntText.h"

#include "NumberText.h"
#include "TextConv.h"

#include <algorithm>

namespace {

// Reads digits of 'base' (a power of two, 'bitsPerDigit' bits each) up to 'limit'
// significant digits; leading zeros do not count toward the limit.
uint64_t ReadPow2Digits(std::string_view text, int base, int limit) {
    uint64_t value = 0;
    int significant = 0;
    const int bitsPerDigit = base == 16 ? 4 : 1;
    for (char c : text) {
        const int d = HexDigitValue(c);
        if (d < 0 || d >= base)
            break;
        // Leading zeros are skipped before any digit is counted, so "000ff" with a limit of 2
        // reads 0xff.
        if (value == 0 && d == 0)
            continue;
        // Digits past the limit are dropped rather than shifted in, so "123" with a limit of 2
        // reads 0x12.
        if (significant == limit)
            break;
        value = (value << bitsPerDigit) | static_cast<uint64_t>(d);
        ++significant;
    }
    return value;
}

int64_t SignExtend(uint64_t value, int bits, bool isSigned) {
    // For example, with 8 bits, 0xff is at least 0x80 and becomes 0xff - 0x100 = -1. With 64 bits
    // nothing is done, because that pattern already carries its sign.
    if (isSigned && bits < 64 && value >= (uint64_t{1} << (bits - 1)))
        return static_cast<int64_t>(value - (uint64_t{1} << bits));
    return static_cast<int64_t>(value);
}

int64_t ReadRadix(std::string_view text, int base) {
    bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.remove_prefix(1);
    uint64_t value = 0; // wraps on overflow
    for (char c : text) {
        if (c < '0' || c >= '0' + base)
            break;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(c - '0');
    }
    // The negation is done in unsigned arithmetic, so it wraps instead of overflowing.
    return static_cast<int64_t>(negative ? 0 - value : value);
}

std::string DigitsOf(uint64_t magnitude, int base) {
    char buffer[66];
    char* end = buffer + sizeof buffer;
    char* p = end;
    // The do-while writes "0" for zero; 66 characters are enough for any 64-bit value in the bases
    // used here.
    do {
        *--p = static_cast<char>('0' + magnitude % static_cast<uint64_t>(base));
        magnitude /= static_cast<uint64_t>(base);
    } while (magnitude != 0);
    return std::string(p, end);
}

uint64_t Magnitude(int64_t value) {
    // Negating as unsigned also covers INT64_MIN, whose magnitude of 2^63 does not fit in int64_t.
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

} // namespace

uint32_t NextCodePoint(std::string_view text, size_t& i) {
    const size_t start = i;
    const char32_t code = NextUtf8CodePoint(text, i);
    // A broken sequence stands for its first byte, read as Latin-1.
    if (code == 0xFFFD && i - start == 1)
        return static_cast<unsigned char>(text[start]);
    return code;
}

void AppendLatin1(std::string& text, uint8_t code) {
    AppendUtf8(text, code);
}

int64_t ReadCommonInt(std::string_view text, int64_t defaultValue) {
    int32_t value;
    // The text is read through a 32-bit value, so any result that is read stays within int32
    // range.
    return TryReadIntegerText(text, value) ? value : defaultValue;
}

std::string WriteDec(int64_t value, bool isSigned, int minWidth) {
    const bool negative = isSigned && value < 0;
    // Unsigned, the pattern is written as is, so -1 gives 18446744073709551615.
    std::string digits = DigitsOf(isSigned ? Magnitude(value) : static_cast<uint64_t>(value), 10);
    // Zero padding comes before the sign is added, so -5 with width 3 gives "-005".
    if (minWidth > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<size_t>(minWidth) - digits.size(), '0');
    if (negative)
        digits.insert(digits.begin(), '-');
    return digits;
}

std::string WriteHex(int64_t value, int digits, std::string_view prefix) {
    static constexpr char Letters[] = "0123456789abcdef";
    digits = std::clamp(digits, 1, 16);
    std::string text(prefix);
    const auto pattern = static_cast<uint64_t>(value);
    // Digits are written most significant first, and too few digits drop the high bits: 0x1234
    // with 2 digits gives "34".
    for (int k = digits - 1; k >= 0; --k)
        text += Letters[(pattern >> (4 * k)) & 0xF];
    return text;
}

std::string WriteBin(int64_t value, int digits, std::string_view suffix) {
    digits = std::clamp(digits, 1, 64);
    std::string text;
    text.reserve(static_cast<size_t>(digits) + suffix.size());
    const auto pattern = static_cast<uint64_t>(value);
    for (int k = digits - 1; k >= 0; --k)
        text += ((pattern >> k) & 1) ? '1' : '0';
    text += suffix;
    return text;
}

std::string WriteOct(int64_t value) {
    // The leading 0 is always added, so 8 gives "010", 0 gives "00" and -8 gives "-010".
    std::string text = "0" + DigitsOf(Magnitude(value), 8);
    if (value < 0)
        text.insert(text.begin(), '-');
    return text;
}

std::string WriteChars(int64_t value, int count) {
    // Texts are UTF-8 inside the runtime: each byte is the Latin-1 character of that code.
    std::string text;
    const auto pattern = static_cast<uint64_t>(value);
    for (int k = 0; k < count && k < 8; ++k) {
        // Bytes are written least significant first, so 0x4241 with count 2 gives "AB".
        AppendLatin1(text, static_cast<uint8_t>((pattern >> (8 * k)) & 0xFF));
    }
    return text;
}

int64_t ReadDec(std::string_view text) {
    return ReadRadix(text, 10);
}
int64_t ReadOct(std::string_view text) {
    return ReadRadix(text, 8);
}

int64_t ReadHex(std::string_view text, int digitLimit, bool isSigned) {
    // A limit outside 1..16 means 16 digits, the full 64 bits, for which SignExtend changes
    // nothing.
    if (digitLimit <= 0 || digitLimit > 16)
        digitLimit = 16;
    // The prefixes 0x, 0X, $, x and X are accepted; for example, ReadHex("$ff", 2, true) returns
    // -1.
    if (text.starts_with("0x") || text.starts_with("0X"))
        text.remove_prefix(2);
    else if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X'))
        text.remove_prefix(1);
    return SignExtend(ReadPow2Digits(text, 16, digitLimit), 4 * digitLimit, isSigned);
}

int64_t ReadBin(std::string_view text, int bitLimit, bool isSigned) {
    if (bitLimit <= 0 || bitLimit > 64)
        bitLimit = 64;
    // A trailing b or B, such as a WriteBin suffix, is dropped before reading.
    if (!text.empty() && (text.back() == 'b' || text.back() == 'B'))
        text.remove_suffix(1);
    return SignExtend(ReadPow2Digits(text, 2, bitLimit), bitLimit, isSigned);
}

int64_t ReadChars(std::string_view text, int count) {
    // Characters outside Latin-1 become "?", the 8-bit code page rule, so that one
    // character never spills into the next byte.
    uint64_t value = 0;
    size_t i = 0;
    for (int k = 0; i < text.size() && k < count && k < 8; ++k) {
        const uint32_t code = NextCodePoint(text, i);
        // The first character goes to the lowest byte, the same order WriteChars writes in.
        value |= static_cast<uint64_t>(code > 0xFF ? '?' : code) << (8 * k);
    }
    return static_cast<int64_t>(value);
}
