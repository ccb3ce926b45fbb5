/*
 * Formats doubles as text in general and fixed forms. The value is first rounded to significant
 * digits through std::to_chars in scientific form, and those digits are then laid out in plain or
 * exponential notation with the caller's separator. FloatToFixed rounds a second time, at the
 * requested decimals, when those are fewer than the significant digits allow. ReadNumber passes
 * the text on to TryReadFloatText.
 */
#include "FloatText.h"

#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// The value rounded to 'precision' significant digits: its digits (no trailing zeros,
// at least one) and the decimal exponent of the first one.
struct TDecimal {
    bool Negative = false;
    std::string Digits;
    int Exponent = 0;
    bool Zero() const { return Digits == "0"; }
};

TDecimal ToDecimal(double value, int precision) {
    TDecimal d;
    char buffer[64];
    // to_chars is given precision - 1 fraction digits; for example, precision 3 turns 1234.5 into
    // "1.23e+03", which gives Digits "123" and Exponent 3.
    precision = std::clamp(precision, 1, 18);
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision - 1);
    std::string_view text(buffer, static_cast<size_t>(end - buffer));
    if (!text.empty() && text[0] == '-') {
        d.Negative = true;
        text.remove_prefix(1);
    }
    const size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.')
            d.Digits += c;
    // A '+' after the 'e' is skipped because from_chars does not accept one, while a '-' stays and
    // is parsed.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), d.Exponent);
    while (d.Digits.size() > 1 && d.Digits.back() == '0')
        d.Digits.pop_back();
    // Zero is normalized, so -0.0 gives "0" with no sign and exponent 0.
    if (d.Digits == "0") {
        d.Negative = false;
        d.Exponent = 0;
    }
    return d;
}

// Plain notation of digits with 'decimals' fraction digits (-1: only as many as needed).
std::string Plain(const TDecimal& d, int decimals, char separator) {
    std::string text = d.Negative ? "-" : "";
    const int digitCount = static_cast<int>(d.Digits.size());
    const auto digitAt = [&](int position) { // position 0 = first significant digit
        return position >= 0 && position < digitCount ? d.Digits[static_cast<size_t>(position)] : '0';
    };
    // For a negative exponent the loop below adds nothing, and a single 0 forms the integer part;
    // Digits "125" with Exponent -2 needs 4 fraction digits, giving "0.0125".
    if (d.Exponent < 0)
        text += '0';
    // Positions past the stored digits read as zeros, so Digits "12" with Exponent 3 gives "1200".
    for (int k = 0; k <= d.Exponent; ++k)
        text += digitAt(k);
    const int needed = std::max(0, digitCount - 1 - d.Exponent);
    const int fraction = decimals < 0 ? needed : decimals;
    if (fraction > 0) {
        text += separator;
        for (int k = 1; k <= fraction; ++k)
            text += digitAt(d.Exponent + k);
    }
    return text;
}

std::string Exponential(const TDecimal& d, int exponentDigits, char separator) {
    std::string text = d.Negative ? "-" : "";
    text += d.Digits[0];
    if (d.Digits.size() > 1) {
        text += separator;
        text.append(d.Digits, 1);
    }
    text += 'E';
    if (d.Exponent < 0)
        text += '-';
    std::string exponent = std::to_string(std::abs(d.Exponent));
    if (static_cast<int>(exponent.size()) < exponentDigits)
        exponent.insert(0, static_cast<size_t>(exponentDigits) - exponent.size(), '0');
    return text + exponent;
}

std::string General(const TDecimal& d, int precision, int exponentDigits, char separator) {
    // For example, with precision 15 a value of 1.25e-7 has exponent -7, below -4, so it is
    // written as "1.25E-7".
    if (d.Zero() || (d.Exponent >= -4 && d.Exponent < precision))
        return Plain(d, -1, separator);
    return Exponential(d, exponentDigits, separator);
}

} // namespace

std::string FloatToGeneral(double value, int precision, char decimalSeparator) {
    if (!std::isfinite(value))
        return std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
    return General(ToDecimal(value, precision), precision, 0, decimalSeparator);
}

std::string FloatToFixed(double value, int precision, int decimals, char decimalSeparator) {
    if (!std::isfinite(value))
        return FloatToGeneral(value, precision, decimalSeparator);
    const TDecimal rounded = ToDecimal(value, precision);
    if (rounded.Exponent >= precision)
        return General(rounded, precision, decimals <= 4 ? decimals : 0, decimalSeparator);
    // Fewer decimals than the significant digits allow: round once, at the decimals.
    const int decimalsFromDigits = precision - 1 - rounded.Exponent;
    // Rounding from the exact double once, for example 3.14159 with 2 decimals giving "3.14",
    // avoids rounding digits that were already rounded.
    if (decimals < decimalsFromDigits) {
        char buffer[400];
        auto [end, ec] =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        std::string text(buffer, end);
        // A result that is only '-', '0' and '.', such as "-0.00" from -0.001 with 2 decimals,
        // loses its minus sign.
        if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-')
            text.erase(0, 1);
        std::replace(text.begin(), text.end(), '.', decimalSeparator);
        return text;
    }
    // Otherwise Plain pads with zeros to exactly the requested decimals, so 2.5 with 3 decimals
    // gives "2.500".
    return Plain(rounded, decimals, decimalSeparator);
}

double ReadNumber(std::string_view text, double defaultValue) {
    double value;
    return TryReadFloatText(text, value) ? value : defaultValue;
}
