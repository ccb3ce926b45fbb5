#pragma once
// The kernel's user-facing texts by localization key, and the small formatting helpers
// its messages and trace lines share.
#include <cstdint>
#include <span>
#include <string>

namespace ComMessages {
// The text of a key (its default when no localization replaced it); the key itself
// when unknown.
std::string Text(const std::string& AKey);
// printf-style formatting of a text that came from Text().
std::string Format(const std::string& AFormat, const std::string& AArg);
std::string Format(const std::string& AFormat, const std::string& AArg1, const std::string& AArg2);
std::string Format(const std::string& AFormat, int32_t AArg);
// "0x" and eight upper-case hexadecimal digits.
std::string AddressText(uint32_t AAddress);
// Two-digit hexadecimal numbers separated by blanks.
std::string HexDump(std::span<const uint8_t> AData);
} // namespace ComMessages
