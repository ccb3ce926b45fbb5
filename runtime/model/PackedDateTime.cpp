/*
 * Converts between a 32-bit packed date-time word and its parts or texts. From the top bit down,
 * the word holds the year after 2000 in 6 bits, then month minus one in 4, day minus one in 5,
 * hour in 5, minute in 6 and second in 6. Decoding wraps fields that are out of range with a
 * remainder, while encoding clamps only the year. The readers parse through the regional date and
 * time readers and then pack the result, and an hours word keeps an unbounded hour count from bit
 * 12 up.
 */
#include "PackedDateTime.h"

#include "IntText.h"

#include <algorithm>

namespace {

// Appends the value with at least 'digits' digits (zeros in front).
void AppendNumber(std::string& text, uint32_t value, int digits) {
    // Digits are produced lowest first into the buffer and then appended in reverse: 7 with 2
    // digits gives "07", and 2024 with 4 gives "2024".
    char buffer[12];
    int n = 0;
    do {
        buffer[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 || n < digits);
    while (n > 0)
        text += buffer[--n];
}

void AppendDate(std::string& text, const TDateTimeParts& p, char separator) {
    AppendNumber(text, static_cast<uint32_t>(p.Day), 2);
    text += separator;
    AppendNumber(text, static_cast<uint32_t>(p.Month), 2);
    text += separator;
    AppendNumber(text, static_cast<uint32_t>(p.Year), 4);
}

void AppendTime(std::string& text, uint32_t hours, int hourDigits, int minutes, int seconds, char separator) {
    AppendNumber(text, hours, hourDigits);
    text += separator;
    AppendNumber(text, static_cast<uint32_t>(minutes), 2);
    text += separator;
    AppendNumber(text, static_cast<uint32_t>(seconds), 2);
}

void AppendTime(std::string& text, const TDateTimeParts& p, char separator) {
    AppendTime(text, static_cast<uint32_t>(p.Hour), 2, p.Minute, p.Second, separator);
}

uint32_t PackedOf(bool ok, TDateTime value, bool withDate) {
    if (!ok)
        return 0;
    TDateTimeParts parts = DecodeDateTime(value);
    // A time alone is packed on 2000-01-01, whose date fields are all zero. So 12:34:56 packs to
    // 12*4096 + 34*64 + 56 = 51384.
    if (!withDate)
        parts.Year = 2000, parts.Month = 1, parts.Day = 1;
    return EncodePackedDateTime(parts);
}

} // namespace

TDateTimeParts DecodePackedDateTime(uint32_t APacked) {
    TDateTimeParts p;
    p.Year = static_cast<int>(APacked >> 26) + 2000;
    // Example: a month field of 13 gives 13 % 12 + 1 = 2, and a day field of 30 in February 2001
    // gives 30 % 28 + 1 = 3.
    p.Month = static_cast<int>((APacked >> 22) & 0xF) % 12 + 1;
    p.Day = static_cast<int>((APacked >> 17) & 0x1F) % DaysInMonth(p.Year, p.Month) + 1;
    p.Hour = static_cast<int>((APacked >> 12) & 0x1F) % 24;
    p.Minute = static_cast<int>((APacked >> 6) & 0x3F) % 60;
    p.Second = static_cast<int>(APacked & 0x3F) % 60;
    return p;
}

uint32_t EncodePackedDateTime(const TDateTimeParts& AParts) {
    // Example: 2024-03-15 10:20:30 adds 24 << 26, 2 << 22, 14 << 17, 10 * 4096, 20 * 64 and 30.
    // The products equal shifts by 12 and 6.
    const auto year = static_cast<uint32_t>(std::clamp(AParts.Year, 2000, 2063) - 2000);
    return (year << 26) + (static_cast<uint32_t>(AParts.Month - 1) << 22) +
           (static_cast<uint32_t>(AParts.Day - 1) << 17) + static_cast<uint32_t>(AParts.Hour) * 4096 +
           static_cast<uint32_t>(AParts.Minute) * 64 + static_cast<uint32_t>(AParts.Second);
}

std::string PackedDateText(uint32_t APacked, const TRegionalSettings& ASettings) {
    std::string text;
    AppendDate(text, DecodePackedDateTime(APacked), ASettings.DateSeparator);
    return text;
}

std::string PackedTimeText(uint32_t APacked, const TRegionalSettings& ASettings) {
    std::string text;
    AppendTime(text, DecodePackedDateTime(APacked), ASettings.TimeSeparator);
    return text;
}

std::string PackedDateTimeText(uint32_t APacked, const TRegionalSettings& ASettings) {
    const TDateTimeParts p = DecodePackedDateTime(APacked);
    std::string text;
    AppendDate(text, p, ASettings.DateSeparator);
    text += ' ';
    AppendTime(text, p, ASettings.TimeSeparator);
    return text;
}

std::string PackedHoursText(uint32_t APacked, const TRegionalSettings& ASettings) {
    std::string text;
    // The hour count is not wrapped at 24 and needs at least one digit, so 30 hours, 5 minutes and
    // 7 seconds reads 30:05:07.
    AppendTime(text, APacked >> 12, 1, static_cast<int>((APacked >> 6) & 0x3F) % 60,
               static_cast<int>(APacked & 0x3F) % 60, ASettings.TimeSeparator);
    return text;
}

uint32_t TextToPackedDate(std::string_view AText, const TRegionalSettings& ASettings) {
    TDateTime value = 0;
    const bool ok = TryTextToDate(AText, ASettings, value);
    // Only the whole part of the read value is packed, so any fractional part is dropped.
    return PackedOf(ok, static_cast<double>(static_cast<int64_t>(value)), true);
}

uint32_t TextToPackedTime(std::string_view AText, const TRegionalSettings& ASettings) {
    TDateTime value = 0;
    const bool ok = TryTextToTime(AText, ASettings, value);
    return PackedOf(ok, value, false);
}

uint32_t TextToPackedDateTime(std::string_view AText, const TRegionalSettings& ASettings) {
    TDateTime value = 0;
    const bool ok = TryTextToDateTime(AText, ASettings, value);
    return PackedOf(ok, value, true);
}

int64_t TextToPackedHours(std::string_view AText, const TRegionalSettings& ASettings) {
    // Hours run up to the separator, minutes are the two characters after it, and seconds start
    // three characters further on. So "125:30:15" gives 125*4096 + 30*64 + 15. A part beyond the
    // end of the text counts as 0, and the others are clamped to 0..59.
    const size_t at = AText.find(ASettings.TimeSeparator);
    if (at == std::string_view::npos)
        return 0;
    const int64_t hours = ReadCommonInt(AText.substr(0, at), 0);
    const auto part = [&](size_t from) {
        return from < AText.size() ? std::clamp<int64_t>(ReadCommonInt(AText.substr(from, 2), 0), 0, 59) : 0;
    };
    return hours * 4096 + part(at + 1) * 64 + part(at + 4);
}
