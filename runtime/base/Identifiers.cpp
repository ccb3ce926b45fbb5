/*
 * Brings identifiers to one form: lower case, with braces and hyphens turned into underscores and
 * an underscore at each end. NewIdentifier fills 16 random bytes, marks them as a version 4 GUID,
 * formats them in braces and normalizes the result.
 */
#include "Identifiers.h"

#include "TextUtils.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>

std::string NormalizeIdentifier(std::string_view AText) {
    if (AText.empty())
        return {};
    std::string result = LowerCaseAscii(AText);
    for (char& c : result)
        if (c == '{' || c == '}' || c == '-')
            c = '_';
    // An underscore is added only where one is missing, so normalizing twice gives the same text;
    // "{AB-C}" becomes "_ab_c_".
    if (result.front() != '_')
        result.insert(result.begin(), '_');
    if (result.back() != '_')
        result += '_';
    return result;
}

std::string NewIdentifier() {
    std::random_device source;
    std::array<uint8_t, 16> bytes{};
    // Each 32-bit draw fills four bytes, lowest byte first.
    for (size_t i = 0; i < bytes.size(); i += 4) {
        const uint32_t word = source();
        for (size_t k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // variant 1
    // Braces, 32 hex digits and four hyphens take 38 characters, plus the terminator.
    char text[40];
    std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return NormalizeIdentifier(text);
}
