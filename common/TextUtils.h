#pragma once
// Small text helpers on UTF-8 strings. Letter case rules touch ASCII letters only,
// so multi-byte sequences pass through unchanged.
#include <string>
#include <string_view>

std::string LowerCaseAscii(std::string_view AText);
std::string UpperCaseAscii(std::string_view AText);
bool SameTextAscii(std::string_view A, std::string_view B);
// Removes the characters of AChars at both ends.
std::string_view TrimChars(std::string_view AText, std::string_view AChars);
// Replaces every occurrence of AFrom in one left-to-right pass, continuing after the inserted text.
std::string ReplaceAll(std::string_view AText, std::string_view AFrom, std::string_view ATo);

// Characters 0, 9, 10, 13 and space: what texts and tags are trimmed of.
inline constexpr std::string_view kBlankChars{"\0\t\n\r ", 5};
