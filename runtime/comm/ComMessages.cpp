/*
 * Thin wrappers that look up localized texts and fill their placeholders through FormatText. They
 * also turn log codes, addresses and bytes into fixed-form text.
 */
#include "ComMessages.h"

#include "FormatText.h"
#include "settings/Localization.h"

#include <cstdio>

namespace ComMessages {

std::string Text(const std::string& AKey) {
    return LocalizedText(AKey);
}

std::string Format(const std::string& AFormat, const std::string& AArg) {
    return FormatText(AFormat, {AArg});
}

std::string Format(const std::string& AFormat, const std::string& AArg1, const std::string& AArg2) {
    return FormatText(AFormat, {AArg1, AArg2});
}

std::string Format(const std::string& AFormat, int32_t AArg) {
    return FormatText(AFormat, {std::to_string(AArg)});
}

TKLogType LogTypeOf(TLogType ACode) {
    // Example: 0x83 clears to 3 and is kept, while 1, or 8 and above, map to lgError.
    const int32_t code = ACode & ~0x80;
    return code == 0 || (code >= 2 && code <= 7) ? static_cast<TKLogType>(code) : lgError;
}

std::string AddressText(uint32_t AAddress) {
    char text[16];
    // The 16-byte buffer holds the ten characters and the terminator.
    std::snprintf(text, sizeof text, "0x%08X", AAddress);
    return text;
}

std::string HexDump(std::span<const uint8_t> AData) {
    std::string result;
    char text[4];
    // Example: bytes 0x0A and 0xFF give "0A FF"; empty input gives an empty string.
    for (size_t i = 0; i < AData.size(); ++i) {
        std::snprintf(text, sizeof text, "%02X", AData[i]);
        if (i)
            result += ' ';
        result += text;
    }
    return result;
}

} // namespace ComMessages
