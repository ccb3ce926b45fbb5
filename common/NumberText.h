#pragma once
// Number texts of settings documents.
#include <cstdint>
#include <string>
#include <string_view>

// Value of a hexadecimal digit of either case; -1 for any other character.
int HexDigitValue(char AChar);
// The common integer rule: leading spaces skipped, an optional sign, then decimal digits,
// or hexadecimal digits after "$", "x", "X" or "0x"; nothing may follow. Decimal values
// must fit in 32 bits; hexadecimal takes up to 8 digits as a 32-bit pattern.
bool TryReadIntegerText(std::string_view AText, int32_t& AValue);
// A decimal number in plain or exponent notation, "." and "," both accepted as the decimal
// separator; blanks around it are ignored. Infinite and NaN texts are refused.
bool TryReadFloatText(std::string_view AText, double& AValue);
// Like TryReadFloatText, but "inf" and "infinity" (any case, signed) and numbers beyond
// the range of a double read as an infinity, numbers too small for it as 0. NaN and
// unreadable text are refused.
bool TryReadFloatTextOrInfinity(std::string_view AText, double& AValue);
// The shortest text that reads back as the same value, with the given decimal separator
// and an exponent written as "E20" / "E-5".
std::string FloatToShortestText(double AValue, char ADecimalSeparator);
