/*
 * Converts a data item's target address to and from text: eight hex digits, then, for a bit field,
 * a dot with the offset and an optional colon with the width. Parsing splits at the first dot and
 * the first colon and clamps the parts so that offset plus width never exceeds 64.
 */
#include "Address.h"

#include "NumberText.h"

#include <algorithm>
#include <cstdio>

namespace {
// A part of an address text by the common integer rule; 0 when unreadable.
int64_t AddressPart(std::string_view AText) {
    int32_t value = 0;
    return TryReadIntegerText(AText, value) ? value : 0;
}
} // namespace

std::string AddressToText(const TAddress& address, bool bitField) {
    char buffer[40];
    int n = std::snprintf(buffer, sizeof buffer, "0x%08X", address.Value);
    if (bitField) {
        // Widths 0 and 1 print the offset alone, so parsing such a text gives width 1.
        if (address.BitWidth < 2)
            std::snprintf(buffer + n, sizeof buffer - n, ".%d", address.BitOffset);
        else
            std::snprintf(buffer + n, sizeof buffer - n, ".%d:%d", address.BitOffset, address.BitWidth);
    }
    return buffer;
}

TAddress TextToAddress(std::string_view text) {
    TAddress result;
    const size_t dot = text.find('.');
    result.Value = static_cast<uint32_t>(AddressPart(text.substr(0, dot)));
    if (dot == std::string_view::npos)
        return result;
    std::string_view rest = text.substr(dot + 1);
    const size_t colon = rest.find(':');
    // For "16.3:4", Value is 16, the offset is 3 and the width is 4. For "16.70", the offset
    // clamps to 63 and the width to 1.
    const int64_t offset = std::clamp<int64_t>(AddressPart(rest.substr(0, colon)), 0, 63);
    int64_t width = 1;
    if (colon != std::string_view::npos)
        width = AddressPart(rest.substr(colon + 1));
    result.BitOffset = static_cast<uint8_t>(offset);
    // The upper limit shrinks as the offset grows: an offset of 60 allows widths 1 to 4.
    result.BitWidth = static_cast<uint8_t>(std::clamp<int64_t>(width, 1, 64 - offset));
    return result;
}
