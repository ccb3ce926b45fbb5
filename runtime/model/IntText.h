#pragma once
// Integer texts of the five integer display formats, and the common integer rule.
#include <cstdint>
#include <string>
#include <string_view>

// The common integer rule of settings texts, with a default for unreadable text.
int64_t ReadCommonInt(std::string_view text, int64_t defaultValue);

// Writers.
std::string WriteDec(int64_t value, bool isSigned, int minWidth);
std::string WriteHex(int64_t value, int digits, std::string_view prefix);
std::string WriteBin(int64_t value, int digits, std::string_view suffix);
std::string WriteOct(int64_t value);
std::string WriteChars(int64_t value, int count);

// Readers: a text is never refused, its readable beginning gives the value.
int64_t ReadDec(std::string_view text);
int64_t ReadHex(std::string_view text, int digitLimit, bool isSigned);
int64_t ReadBin(std::string_view text, int bitLimit, bool isSigned);
int64_t ReadOct(std::string_view text);
int64_t ReadChars(std::string_view text, int count);

// UTF-8 helpers for the character format: one code point at 'i' (advancing 'i'; a broken
// sequence yields its first byte), and a Latin-1 code appended as UTF-8.
uint32_t NextCodePoint(std::string_view text, size_t& i);
void AppendLatin1(std::string& text, uint8_t code);
