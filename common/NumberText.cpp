/*
 * Parses and formats the number texts of settings documents. Integers follow one rule for decimal
 * and hexadecimal forms. Floats are read with std::from_chars after blanks are trimmed and ','
 * becomes '.'. TryReadFloatTextOrInfinity builds on TryReadFloatText: it falls back to the
 * infinity words, and to out-of-range texts whose direction it takes from LeadingExponent.
 * FloatToShortestText takes the shortest std::to_chars form and rewrites its exponent.
 */
#include "NumberText.h"

#include "TextUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>

int HexDigitValue(char AChar) {
    if (AChar >= '0' && AChar <= '9')
        return AChar - '0';
    if (AChar >= 'a' && AChar <= 'f')
        return AChar - 'a' + 10;
    if (AChar >= 'A' && AChar <= 'F')
        return AChar - 'A' + 10;
    return -1;
}

bool TryReadIntegerText(std::string_view AText, int32_t& AValue) {
    size_t i = 0;
    while (i < AText.size() && AText[i] == ' ')
        ++i;
    bool negative = false;
    if (i < AText.size() && (AText[i] == '-' || AText[i] == '+'))
        negative = AText[i++] == '-';
    const std::string_view rest = AText.substr(i);
    size_t digitsStart = std::string_view::npos;
    // Only lowercase "0x" counts as a two-character prefix. "0X1F" goes down the decimal path and
    // is refused at the 'X'.
    if (rest.starts_with("0x"))
        digitsStart = 2;
    else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X'))
        digitsStart = 1;
    if (digitsStart != std::string_view::npos) {
        const std::string_view digits = rest.substr(digitsStart);
        // At most 8 digits, so the pattern fits 32 bits without overflow. Leading zeros count too,
        // so "$000000001" is refused.
        if (digits.empty() || digits.size() > 8)
            return false;
        uint32_t pattern = 0;
        for (char c : digits) {
            const int digit = HexDigitValue(c);
            if (digit < 0)
                return false;
            pattern = (pattern << 4) | static_cast<uint32_t>(digit);
        }
        // The sign is applied to the unsigned pattern. "-$1" gives 0xFFFFFFFF, which reads as -1,
        // the same as "$FFFFFFFF".
        const uint32_t value = negative ? 0u - pattern : pattern;
        AValue = static_cast<int32_t>(value);
        return true;
    }
    if (rest.empty())
        return false;
    int64_t value = 0;
    for (char c : rest) {
        if (c < '0' || c > '9')
            return false;
        // Capping at 2^32 keeps long digit strings from overflowing int64. Since 2^32 lies beyond
        // both 32-bit limits, the range check below still rejects it.
        value = std::min<int64_t>(value * 10 + (c - '0'), int64_t{1} << 32); // saturate: out of range anyway
    }
    if (negative)
        value = -value;
    // For example "-2147483648" passes, but "2147483648" fails.
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    AValue = static_cast<int32_t>(value);
    return true;
}

bool TryReadFloatText(std::string_view AText, double& AValue) {
    std::string text(TrimChars(AText, kBlankChars));
    std::replace(text.begin(), text.end(), ',', '.');
    if (text.empty() || text.size() > 400)
        return false;
    const char* first = text.data();
    // std::from_chars does not accept a leading '+', so one is skipped here.
    if (*first == '+')
        ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    // The whole text must be consumed. from_chars can read "inf" and "nan", but isfinite refuses
    // them.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return false;
    AValue = value;
    return true;
}

namespace {
// Decimal exponent of the leading digit of a plain or exponent number text (digits, an
// optional ".", an optional exponent); saturates far beyond any double.
int64_t LeadingExponent(std::string_view AText) {
    // Examples: "123.4" gives 3, "0.005" gives -3 and "1e400" gives 401. The caller only uses
    // whether the result is positive.
    const size_t e = AText.find_first_of("eE");
    const std::string_view mantissa = AText.substr(0, e);
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos)
        return 0;
    int64_t exponent =
        first < point ? static_cast<int64_t>(point - first) : -static_cast<int64_t>(first - point);
    if (e != std::string_view::npos) {
        std::string_view digits = AText.substr(e + 1);
        const bool negative = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+'))
            digits.remove_prefix(1);
        int64_t value = 0;
        for (char c : digits)
            value = std::min<int64_t>(value * 10 + (c - '0'), 1000000);
        exponent += negative ? -value : value;
    }
    return exponent;
}
} // namespace

bool TryReadFloatTextOrInfinity(std::string_view AText, double& AValue) {
    if (TryReadFloatText(AText, AValue))
        return true;
    std::string text(TrimChars(AText, kBlankChars));
    std::replace(text.begin(), text.end(), ',', '.');
    std::string_view rest = text;
    const bool negative = !rest.empty() && rest[0] == '-';
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+'))
        rest.remove_prefix(1);
    // A second sign, as in "--1" or "-+1", is refused here.
    if (rest.empty() || rest.size() > 400 || rest[0] == '-' || rest[0] == '+')
        return false;
    const double infinity = negative ? -HUGE_VAL : HUGE_VAL;
    if (SameTextAscii(rest, "inf") || SameTextAscii(rest, "infinity")) {
        AValue = infinity;
        return true;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // Only well-formed numbers outside the range of a double get past this check. Anything else
    // that TryReadFloatText refused stays refused.
    if (error != std::errc::result_out_of_range || end != rest.data() + rest.size())
        return false;
    // A positive leading exponent means the value is too large: "1e999" becomes an infinity.
    // Otherwise it was too small: "-1e-999" becomes -0.0.
    AValue = LeadingExponent(rest) > 0 ? infinity : (negative ? -0.0 : 0.0);
    return true;
}

std::string FloatToShortestText(double AValue, char ADecimalSeparator) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, AValue);
    std::string text(buffer, result.ptr);
    // to_chars writes "inf", "-inf" or "nan", which are returned as "INF", "-INF" or "NAN".
    if (!std::isfinite(AValue))
        return UpperCaseAscii(text);
    const size_t e = text.find('e');
    if (e != std::string::npos) {
        std::string exponent = text.substr(e + 1);
        const bool negative = exponent[0] == '-';
        // Drops the sign and the leading zeros of the exponent: "1e+20" becomes "1E20" and "5e-05"
        // becomes "5E-5". An all-zero exponent becomes "0".
        exponent.erase(0, exponent.find_first_not_of("+-0"));
        text = text.substr(0, e) + "E" + (negative ? "-" : "") + (exponent.empty() ? "0" : exponent);
    }
    // Done last, so the exponent rewrite above can still find the '.'.
    std::replace(text.begin(), text.end(), '.', ADecimalSeparator);
    return text;
}
