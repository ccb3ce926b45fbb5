#pragma once
// Float texts shown to users (general and fixed forms) and the number reading that
// accepts both "." and "," as decimal separator.
#include <string>
#include <string_view>

// General form with 'precision' significant digits: plain notation for 0 and for
// magnitudes from 0.0001 with at most 'precision' integer digits, else "1.25E-7".
std::string FloatToGeneral(double value, int precision, char decimalSeparator);
// Fixed form with exactly 'decimals' decimals; falls back to the general form (exponent
// padded to 'decimals' digits when 'decimals' <= 4) when the integer digits exceed 'precision'.
std::string FloatToFixed(double value, int precision, int decimals, char decimalSeparator);

// A decimal number with "." or "," as separator; the default when unreadable.
double ReadNumber(std::string_view text, double defaultValue);
