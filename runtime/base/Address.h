#pragma once
// Target address of a data item: value in address units plus an optional bit field.
#include <cstdint>
#include <string>
#include <string_view>

struct TAddress {
    uint32_t Value = 0;
    uint8_t BitOffset = 0;
    uint8_t BitWidth = 0;

    bool operator==(const TAddress&) const = default;
};

// "0x0000ABCD", with ".offset" or ".offset:width" appended for bit fields.
std::string AddressToText(const TAddress& address, bool bitField);
// Unreadable parts read as 0; offset clamped to 0..63, width to 1..64-offset.
TAddress TextToAddress(std::string_view text);
