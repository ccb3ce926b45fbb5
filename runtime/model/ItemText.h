#pragma once
// Delimited texts of item values and CSV lines: fields joined with a delimiter, quoted
// when needed, and split again with double quotes grouping.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A field holding a character at or below space, a double quote or the delimiter is
// written in double quotes with inner quotes doubled.
std::string QuoteField(std::string_view AField, char ADelimiter);
// A single empty field is written as "" so that the line reads back as one field.
std::string JoinDelimited(const std::vector<std::string>& AFields, char ADelimiter);
// Splits at the delimiter and at unquoted characters at or below space (runs of blanks
// count once, except the delimiter itself, which always ends a field); at most
// AMaxFields fields are returned (the rest of the text is ignored).
std::vector<std::string> SplitDelimited(std::string_view AText, char ADelimiter,
                                        size_t AMaxFields = static_cast<size_t>(-1));
