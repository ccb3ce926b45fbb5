#include "PackedDateTime.h"

#include "IntText.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string DatePart(const TDateTimeParts& p, char separator) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%02d%c%02d%c%04d", p.Day, separator, p.Month, separator, p.Year);
    return buffer;
}

std::string TimePart(int hours, int minutes, int seconds, char separator, const char* hourFormat) {
    char buffer[48];
    char format[24];
    std::snprintf(format, sizeof format, "%s%%c%%02d%%c%%02d", hourFormat);
    std::snprintf(buffer, sizeof buffer, format, hours, separator, minutes, separator, seconds);
    return buffer;
}

std::string TimePart(const TDateTimeParts& p, char separator) {
    return TimePart(p.Hour, p.Minute, p.Second, separator, "%02d");
}

uint32_t PackedOf(bool ok, TDateTime value, bool withDate) {
    if (!ok)
        return 0;
    TDateTimeParts parts = DecodeDateTime(value);
    if (!withDate)
        parts.Year = 2000, parts.Month = 1, parts.Day = 1;
    return EncodePackedDateTime(parts);
}

} // namespace

TDateTimeParts DecodePackedDateTime(uint32_t APacked) {
    TDateTimeParts p;
    p.Year = static_cast<int>(APacked >> 26) + 2000;
    p.Month = static_cast<int>((APacked >> 22) & 0xF) % 12 + 1;
    p.Day = static_cast<int>((APacked >> 17) & 0x1F) % DaysInMonth(p.Year, p.Month) + 1;
    p.Hour = static_cast<int>((APacked >> 12) & 0x1F) % 24;
    p.Minute = static_cast<int>((APacked >> 6) & 0x3F) % 60;
    p.Second = static_cast<int>(APacked & 0x3F) % 60;
    return p;
}

uint32_t EncodePackedDateTime(const TDateTimeParts& AParts) {
    const auto year = static_cast<uint32_t>(std::clamp(AParts.Year, 2000, 2063) - 2000);
    return (year << 26) + (static_cast<uint32_t>(AParts.Month - 1) << 22) +
           (static_cast<uint32_t>(AParts.Day - 1) << 17) + static_cast<uint32_t>(AParts.Hour) * 4096 +
           static_cast<uint32_t>(AParts.Minute) * 64 + static_cast<uint32_t>(AParts.Second);
}

std::string PackedDateText(uint32_t APacked, const TRegionalSettings& ASettings) {
    return DatePart(DecodePackedDateTime(APacked), ASettings.DateSeparator);
}

std::string PackedTimeText(uint32_t APacked, const TRegionalSettings& ASettings) {
    return TimePart(DecodePackedDateTime(APacked), ASettings.TimeSeparator);
}

std::string PackedDateTimeText(uint32_t APacked, const TRegionalSettings& ASettings) {
    const TDateTimeParts p = DecodePackedDateTime(APacked);
    return DatePart(p, ASettings.DateSeparator) + ' ' + TimePart(p, ASettings.TimeSeparator);
}

std::string PackedHoursText(uint32_t APacked, const TRegionalSettings& ASettings) {
    return TimePart(static_cast<int>(APacked >> 12), static_cast<int>((APacked >> 6) & 0x3F) % 60,
                    static_cast<int>(APacked & 0x3F) % 60, ASettings.TimeSeparator, "%d");
}

uint32_t TextToPackedDate(std::string_view AText, const TRegionalSettings& ASettings) {
    TDateTime value = 0;
    const bool ok = TryTextToDate(AText, ASettings, value);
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
    const size_t at = AText.find(ASettings.TimeSeparator);
    if (at == std::string_view::npos)
        return 0;
    const int64_t hours = ReadCommonInt(AText.substr(0, at), 0);
    const auto part = [&](size_t from) {
        return from < AText.size() ? std::clamp<int64_t>(ReadCommonInt(AText.substr(from, 2), 0), 0, 59) : 0;
    };
    return hours * 4096 + part(at + 1) * 64 + part(at + 4);
}
