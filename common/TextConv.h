#pragma once
// Text encodings at the edges: UTF-8 inside, UTF-16 for the plug-in interface's
// wide texts, Latin-1 for the unit's 8-bit texts.
#include <string>
#include <string_view>

// Broken UTF-8 sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view AText);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view AText);
// Zero-terminated wide text; null gives "".
std::string Utf16ToUtf8(const char16_t* AText);
// Characters outside Latin-1 (and broken sequences) become "?".
std::string Utf8ToLatin1(std::string_view AText);
std::string Latin1ToUtf8(std::string_view AText);
// Next code point of UTF-8 text at AIndex, advancing AIndex; U+FFFD for a broken sequence
// (which then advances by one byte).
char32_t NextUtf8CodePoint(std::string_view AText, size_t& AIndex);
void AppendUtf8(std::string& AText, char32_t ACodePoint);
