#include "PackedDateTime.h"

#include "IntText.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

std::string Two(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

std::string DatePart(const TDateTimeParts& p, char separator) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d%c%02d%c%04d", p.Day, separator, p.Month, separator, p.Year);
    return buffer;
}

std::string TimePart(const TDateTimeParts& p, char separator) {
    return Two(p.Hour) + separator + Two(p.Minute) + separator + Two(p.Second);
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(Trim(text.substr(start, at - start)));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

bool TryNumber(std::string_view text, int& value) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    value = static_cast<int>(ReadDec(text));
    return true;
}

int CurrentYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

// Order of day, month and year as the short date format names them first.
enum class TDateOrder { DMY, MDY, YMD };

TDateOrder OrderOf(std::string_view format) {
    for (char c : format) {
        if (c == 'y' || c == 'Y')
            return TDateOrder::YMD;
        if (c == 'm' || c == 'M')
            return TDateOrder::MDY;
        if (c == 'd' || c == 'D')
            return TDateOrder::DMY;
    }
    return TDateOrder::DMY;
}

} // namespace

int DaysInMonth(int year, int month) {
    static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : Days[(month - 1) % 12];
}

TDateTimeParts DecodePackedDateTime(uint32_t packed) {
    TDateTimeParts p;
    p.Year = static_cast<int>(packed >> 26) + 2000;
    p.Month = static_cast<int>((packed >> 22) & 0xF) % 12 + 1;
    p.Day = static_cast<int>((packed >> 17) & 0x1F) % DaysInMonth(p.Year, p.Month) + 1;
    p.Hour = static_cast<int>((packed >> 12) & 0x1F) % 24;
    p.Minute = static_cast<int>((packed >> 6) & 0x3F) % 60;
    p.Second = static_cast<int>(packed & 0x3F) % 60;
    return p;
}

uint32_t EncodePackedDateTime(const TDateTimeParts& p) {
    const auto year = static_cast<uint32_t>(std::clamp(p.Year, 2000, 2063) - 2000);
    return (year << 26) + (static_cast<uint32_t>(p.Month - 1) << 22) +
           (static_cast<uint32_t>(p.Day - 1) << 17) + static_cast<uint32_t>(p.Hour) * 4096 +
           static_cast<uint32_t>(p.Minute) * 64 + static_cast<uint32_t>(p.Second);
}

std::string PackedDateText(uint32_t packed, const TDateTimeTexts& texts) {
    return DatePart(DecodePackedDateTime(packed), texts.DateSeparator);
}

std::string PackedTimeText(uint32_t packed, const TDateTimeTexts& texts) {
    return TimePart(DecodePackedDateTime(packed), texts.TimeSeparator);
}

std::string PackedDateTimeText(uint32_t packed, const TDateTimeTexts& texts) {
    const TDateTimeParts p = DecodePackedDateTime(packed);
    return DatePart(p, texts.DateSeparator) + ' ' + TimePart(p, texts.TimeSeparator);
}

std::string PackedHoursText(uint32_t packed, const TDateTimeTexts& texts) {
    const uint32_t hours = packed >> 12;
    const int minutes = static_cast<int>((packed >> 6) & 0x3F) % 60;
    const int seconds = static_cast<int>(packed & 0x3F) % 60;
    return std::to_string(hours) + texts.TimeSeparator + Two(minutes) + texts.TimeSeparator + Two(seconds);
}

bool TryParseDate(std::string_view text, const TDateTimeTexts& texts, TDateTimeParts& parts) {
    const std::vector<std::string_view> fields = Split(Trim(text), texts.DateSeparator);
    if (fields.size() < 2 || fields.size() > 3)
        return false;
    int n[3] = {0, 0, 0};
    for (size_t i = 0; i < fields.size(); ++i)
        if (!TryNumber(fields[i], n[i]))
            return false;
    int day, month, year;
    const bool withYear = fields.size() == 3;
    switch (OrderOf(texts.ShortDateFormat)) {
    case TDateOrder::YMD:
        year = withYear ? n[0] : CurrentYear();
        month = withYear ? n[1] : n[0];
        day = withYear ? n[2] : n[1];
        break;
    case TDateOrder::MDY:
        month = n[0], day = n[1], year = withYear ? n[2] : CurrentYear();
        break;
    default:
        day = n[0], month = n[1], year = withYear ? n[2] : CurrentYear();
        break;
    }
    if (withYear && (OrderOf(texts.ShortDateFormat) == TDateOrder::YMD ? fields[0] : fields[2]).size() <= 2)
        year += year < 50 ? 2000 : 1900;
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    parts.Year = year, parts.Month = month, parts.Day = day;
    return true;
}

bool TryParseTime(std::string_view text, const TDateTimeTexts& texts, TDateTimeParts& parts,
                  int& milliseconds) {
    text = Trim(text);
    int pmShift = -1; // -1: 24-hour clock
    for (std::string_view suffix : {"AM", "am", "PM", "pm"}) {
        if (text.size() > 2 && text.ends_with(suffix)) {
            pmShift = suffix[0] == 'P' || suffix[0] == 'p' ? 12 : 0;
            text = Trim(text.substr(0, text.size() - 2));
            break;
        }
    }
    const std::vector<std::string_view> fields = Split(text, texts.TimeSeparator);
    if (fields.empty() || fields.size() > 3)
        return false;
    int n[3] = {0, 0, 0};
    int ms = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        std::string_view field = fields[i];
        if (i == fields.size() - 1 && i == 2) {
            const size_t dot = field.find_first_of(".,");
            if (dot != std::string_view::npos) {
                if (!TryNumber(field.substr(dot + 1), ms) || ms > 999)
                    return false;
                field = field.substr(0, dot);
            }
        }
        if (!TryNumber(field, n[i]))
            return false;
    }
    if (fields.size() == 1 && pmShift < 0)
        return false;
    if (pmShift >= 0) {
        if (n[0] < 1 || n[0] > 12)
            return false;
        n[0] = n[0] % 12 + pmShift;
    }
    if (n[0] > 23 || n[1] > 59 || n[2] > 59)
        return false;
    parts.Hour = n[0], parts.Minute = n[1], parts.Second = n[2];
    milliseconds = ms;
    return true;
}

bool TryParseDateTime(std::string_view text, const TDateTimeTexts& texts, TDateTimeParts& parts,
                      int& milliseconds) {
    text = Trim(text);
    const size_t space = text.find(' ');
    TDateTimeParts result;
    if (!TryParseDate(text.substr(0, space), texts, result))
        return false;
    int ms = 0;
    if (space != std::string_view::npos && !TryParseTime(text.substr(space + 1), texts, result, ms))
        return false;
    parts = result;
    milliseconds = ms;
    return true;
}

uint32_t TextToPackedDate(std::string_view text, const TDateTimeTexts& texts) {
    TDateTimeParts parts;
    return TryParseDate(text, texts, parts) ? EncodePackedDateTime(parts) : 0;
}

uint32_t TextToPackedTime(std::string_view text, const TDateTimeTexts& texts) {
    TDateTimeParts parts;
    int ms;
    return TryParseTime(text, texts, parts, ms) ? EncodePackedDateTime(parts) : 0;
}

uint32_t TextToPackedDateTime(std::string_view text, const TDateTimeTexts& texts) {
    TDateTimeParts parts;
    int ms;
    return TryParseDateTime(text, texts, parts, ms) ? EncodePackedDateTime(parts) : 0;
}

int64_t TextToPackedHours(std::string_view text, const TDateTimeTexts& texts) {
    const size_t at = text.find(texts.TimeSeparator);
    if (at == std::string_view::npos)
        return 0;
    const int64_t hours = ReadCommonInt(text.substr(0, at), 0);
    const auto part = [&](size_t from) {
        return from < text.size() ? std::clamp<int64_t>(ReadCommonInt(text.substr(from, 2), 0), 0, 59) : 0;
    };
    return hours * 4096 + part(at + 1) * 64 + part(at + 4);
}
