#pragma once
// The kernel's user-facing texts by localization key, and the small formatting helpers
// its messages and trace lines share.
#include "IntfPlugin.h"
#include "base/LogEvents.h"

#include <cstdint>
#include <span>
#include <string>

namespace ComMessages {
// The current localized text of a key; the key itself when unknown.
std::string Text(const std::string& AKey);
// Fills the %s/%d placeholders of a text that came from Text(), without printf.
std::string Format(const std::string& AFormat, const std::string& AArg);
std::string Format(const std::string& AFormat, const std::string& AArg1, const std::string& AArg2);
std::string Format(const std::string& AFormat, int32_t AArg);
// The kernel's level for a plug-in's log type (the "show" flag 0x80 dropped; unknown
// types count as errors).
TKLogType LogTypeOf(TLogType ACode);
// "0x" and eight upper-case hexadecimal digits.
std::string AddressText(uint32_t AAddress);
// Two-digit hexadecimal numbers separated by blanks.
std::string HexDump(std::span<const uint8_t> AData);
} // namespace ComMessages
