/*
 * Converts between TDateTime doubles, their calendar fields and text. Encoding goes through a
 * count of days since 1970 on the proleptic Gregorian calendar, shifted by kEpochOffset; decoding
 * reverses it with CivilFromDays. The text writers expand the regional short date format. The
 * readers split digit groups with SplitNumbers, assign them in DateFieldOrder and validate the
 * result through TryEncodeDateTime. CurrentYear, which two-digit years and dates without a year
 * rely on, reads the local clock on each call.
 */
#include "DateTime.h"

#include "TextUtils.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <span>

namespace {

constexpr double kMsPerDay = 86400000.0;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Counts the year from March, so the leap day falls at its end. era is a 400-year block of
    // 146097 days, floored for negative years. The final subtraction puts day 0 at 1970-01-01, so
    // (1970, 1, 1) gives 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& AYear, int& AMonth, int& ADay) {
    // Inverse of DaysFromCivil. mp counts months from March, so mp values 10 and 11 are January
    // and February of the following year.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    ADay = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    AMonth = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    AYear = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (AMonth <= 2));
}

// This is -25569; subtracting it turns days since 1970 into TDateTime days.
const int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);

// Pads with leading zeros only; a wider value is kept whole.
std::string Pad(int AValue, size_t AWidth) {
    std::string text = std::to_string(AValue);
    if (text.size() < AWidth)
        text.insert(0, AWidth - text.size(), '0');
    return text;
}

int CurrentYear() {
    return DecodeDateTime(LocalNow()).Year;
}

// Unsigned decimal numbers separated by ASep, at most ANumbers.size() of them; the count, or 0 on any
// other character or too many numbers.
size_t SplitNumbers(std::string_view AText, char ASep, std::span<int> ANumbers) {
    size_t count = 0;
    size_t i = 0;
    while (true) {
        const size_t start = i;
        int64_t value = 0;
        // Each number has at most nine digits, so it fits in an int. A tenth digit stops the
        // number and then fails the separator check.
        while (i < AText.size() && AText[i] >= '0' && AText[i] <= '9' && i - start < 9)
            value = value * 10 + (AText[i++] - '0');
        // Empty numbers fail, so "", "12//3" and "12/" all give 0. "12.5.99" with '.' gives 3.
        if (i == start || count == ANumbers.size())
            return 0;
        ANumbers[count++] = static_cast<int>(value);
        if (i == AText.size())
            return count;
        if (AText[i] != ASep)
            return 0;
        ++i;
    }
}

// Order of the day, month and year fields as they appear in the short date format; "Mdy" when the
// format does not name all three.
std::array<char, 3> DateFieldOrder(std::string_view AFormat) {
    // The first occurrence of each letter counts: "dd.MM.yyyy" gives d, M, y, and "yyyy-MM-dd"
    // gives y, M, d.
    std::array<char, 3> order{};
    size_t count = 0;
    for (char c : AFormat)
        if ((c == 'd' || c == 'M' || c == 'y') &&
            std::find(order.begin(), order.begin() + count, c) == order.begin() + count)
            order[count++] = c;
    if (count != 3)
        order = {'M', 'd', 'y'};
    return order;
}

// A two-digit year lands within 50 years before and 49 after the current one.
int ExpandTwoDigitYear(int AYear) {
    // For example, when the current year ends in 40, input 95 first lands 55 years ahead and moves
    // back a century. Input 10 lands 30 years behind and stays.
    const int now = CurrentYear();
    int year = AYear + now / 100 * 100;
    if (year < now - 50)
        year += 100;
    else if (year > now + 49)
        year -= 100;
    return year;
}

} // namespace

int DaysInMonth(int AYear, int AMonth) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Returning 0 for an invalid month makes every day fail in TryEncodeDateTime.
    if (AMonth < 1 || AMonth > 12)
        return 0;
    const bool leap = (AYear % 4 == 0 && AYear % 100 != 0) || AYear % 400 == 0;
    return days[AMonth - 1] + (AMonth == 2 && leap ? 1 : 0);
}

bool TryEncodeDateTime(const TDateTimeParts& AParts, TDateTime& AValue) {
    if (AParts.Year < 1 || AParts.Year > 9999 || AParts.Month < 1 || AParts.Month > 12 || AParts.Day < 1 ||
        AParts.Day > DaysInMonth(AParts.Year, AParts.Month) || AParts.Hour < 0 || AParts.Hour > 23 ||
        AParts.Minute < 0 || AParts.Minute > 59 || AParts.Second < 0 || AParts.Second > 59 ||
        AParts.MilliSecond < 0 || AParts.MilliSecond > 999)
        return false;
    // The day count is relative to the epoch and negative before it. The day before the epoch at
    // 06:00 encodes as -1.25, which DecodeDateTime splits back into day -1 and fraction 0.25.
    const double days = static_cast<double>(
        DaysFromCivil(AParts.Year, static_cast<unsigned>(AParts.Month), static_cast<unsigned>(AParts.Day)) -
        kEpochOffset);
    const double time =
        ((AParts.Hour * 60.0 + AParts.Minute) * 60.0 + AParts.Second) * 1000.0 + AParts.MilliSecond;
    // Before the epoch the time of day still counts forwards from midnight.
    AValue = days < 0 ? days - time / kMsPerDay : days + time / kMsPerDay;
    return true;
}

TDateTimeParts DecodeDateTime(TDateTime AValue) {
    TDateTimeParts parts;
    // Non-finite or far out-of-range values give the default parts, the epoch at midnight.
    if (!std::isfinite(AValue) || std::fabs(AValue) > 3.0e6)
        return parts;
    const double whole = std::trunc(AValue);
    // The fraction is taken as an absolute value, matching the negative encoding. Rounding can
    // reach a whole day: 0.9999999999 rounds to 86400000 ms and becomes the next day at 00:00.
    int64_t ms = std::llround(std::fabs(AValue - whole) * kMsPerDay);
    int64_t days = static_cast<int64_t>(whole);
    if (ms >= static_cast<int64_t>(kMsPerDay)) {
        ms -= static_cast<int64_t>(kMsPerDay);
        days += AValue < 0 ? -1 : 1;
    }
    CivilFromDays(days + kEpochOffset, parts.Year, parts.Month, parts.Day);
    parts.MilliSecond = static_cast<int>(ms % 1000);
    parts.Second = static_cast<int>(ms / 1000 % 60);
    parts.Minute = static_cast<int>(ms / 60000 % 60);
    parts.Hour = static_cast<int>(ms / 3600000);
    return parts;
}

TDateTime LocalNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // POSIX localtime_r fills the local calendar fields for the given seconds.
    localtime_r(&seconds, &local);
    TDateTimeParts parts;
    parts.Year = local.tm_year + 1900;
    parts.Month = local.tm_mon + 1;
    parts.Day = local.tm_mday;
    parts.Hour = local.tm_hour;
    parts.Minute = local.tm_min;
    parts.Second = std::min(local.tm_sec, 59); // a leap second stays in its minute
    // The milliseconds come from the same system_clock reading as the seconds.
    parts.MilliSecond = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    TDateTime value = 0;
    TryEncodeDateTime(parts, value);
    return value;
}

std::string DateToText(TDateTime AValue, const TRegionalSettings& ASettings) {
    const TDateTimeParts parts = DecodeDateTime(AValue);
    const std::string& format = ASettings.ShortDateFormat;
    std::string text;
    // Works through runs of the same character. d and M print one digit unpadded for a single
    // letter, or two padded digits; y prints two digits for up to two letters and four otherwise.
    // Each '/' becomes the date separator, and anything else is copied. For example, "d/M/yy" with
    // '.', day 5 and month 3 gives "5.3." plus the year's last two digits.
    for (size_t i = 0; i < format.size();) {
        const char c = format[i];
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        if (c == 'd' || c == 'M')
            text += Pad(c == 'd' ? parts.Day : parts.Month, run >= 2 ? 2 : 1);
        else if (c == 'y')
            text += run <= 2 ? Pad(parts.Year % 100, 2) : Pad(parts.Year, 4);
        else if (c == '/')
            text.append(run, ASettings.DateSeparator);
        else
            text.append(format, i, run);
        i += run;
    }
    return text;
}

std::string TimeToText(TDateTime AValue, const TRegionalSettings& ASettings) {
    const TDateTimeParts parts = DecodeDateTime(AValue);
    // Always two digits per field, with no milliseconds.
    return Pad(parts.Hour, 2) + ASettings.TimeSeparator + Pad(parts.Minute, 2) + ASettings.TimeSeparator +
           Pad(parts.Second, 2);
}

std::string DateTimeToText(TDateTime AValue, const TRegionalSettings& ASettings) {
    return DateToText(AValue, ASettings) + ' ' + TimeToText(AValue, ASettings);
}

bool TryTextToDate(std::string_view AText, const TRegionalSettings& ASettings, TDateTime& AValue) {
    std::array<int, 3> numbers{};
    // Blanks are trimmed first. Two or three numbers are accepted, since the array holds three.
    const size_t count = SplitNumbers(TrimChars(AText, kBlankChars), ASettings.DateSeparator, numbers);
    if (count < 2)
        return false;
    TDateTimeParts parts;
    bool hasYear = false;
    size_t field = 0;
    // For example, format "dd.MM.yyyy" and text "5.3" give day 5 and month 3 in the current year,
    // while "5.3.24" expands year 24 through ExpandTwoDigitYear.
    for (char kind : DateFieldOrder(ASettings.ShortDateFormat)) {
        // Without a year only day and month are given, in their order.
        if (kind == 'y' && count == 2)
            continue;
        const int value = numbers[field++];
        if (kind == 'd')
            parts.Day = value;
        else if (kind == 'M')
            parts.Month = value;
        else {
            parts.Year = value;
            hasYear = true;
        }
    }
    // Years of 100 and above are taken as written.
    if (!hasYear)
        parts.Year = CurrentYear();
    else if (parts.Year < 100)
        parts.Year = ExpandTwoDigitYear(parts.Year);
    // Day and month ranges are checked here, so "31.2" fails.
    return TryEncodeDateTime(parts, AValue);
}

bool TryTextToTime(std::string_view AText, const TRegionalSettings& ASettings, TDateTime& AValue) {
    std::string_view text = TrimChars(AText, kBlankChars);
    TDateTimeParts parts;
    // "." or "," starts the milliseconds unless it is the time separator itself.
    const auto mark = std::find_if(text.begin(), text.end(), [&](char c) {
        return (c == '.' || c == ',') && c != ASettings.TimeSeparator;
    });
    const size_t dot = mark == text.end() ? std::string_view::npos : static_cast<size_t>(mark - text.begin());
    if (dot != std::string_view::npos) {
        std::array<int, 3> ms{};
        const std::string_view fraction = text.substr(dot + 1);
        // The fraction must be a single digit group of one to three digits, scaled by its length:
        // ".5" is 500 ms, ".05" is 50 ms and ".005" is 5 ms.
        if (SplitNumbers(fraction, '\0', ms) == 0 || fraction.size() > 3)
            return false;
        parts.MilliSecond = ms[0] * (fraction.size() == 1 ? 100 : fraction.size() == 2 ? 10 : 1);
        text = text.substr(0, dot);
    }
    std::array<int, 3> numbers{};
    const size_t count = SplitNumbers(text, ASettings.TimeSeparator, numbers);
    // Milliseconds need seconds, so "10:30.5" fails and "10:30:15.5" passes.
    if (count < 2 || (dot != std::string_view::npos && count != 3))
        return false;
    // The parts keep their default date, the epoch, so the result is only the time fraction; for
    // example, "18:00" gives 0.75.
    parts.Hour = numbers[0];
    parts.Minute = numbers[1];
    parts.Second = count == 3 ? numbers[2] : 0;
    TDateTime time = 0;
    if (!TryEncodeDateTime(parts, time))
        return false;
    AValue = time;
    return true;
}

bool TryTextToDateTime(std::string_view AText, const TRegionalSettings& ASettings, TDateTime& AValue) {
    const std::string_view text = TrimChars(AText, kBlankChars);
    const size_t blank = text.find_first_of(" \t");
    // If the date reading fails, the word is still tried as a time. For example, "10:30.5"
    // contains a '.' date separator but reads as a time.
    if (blank == std::string_view::npos) {
        if (text.find(ASettings.DateSeparator) != std::string_view::npos &&
            TryTextToDate(text, ASettings, AValue))
            return true;
        return TryTextToTime(text, ASettings, AValue);
    }
    TDateTime date = 0, time = 0;
    // The time part keeps its leading blanks, which TryTextToTime trims. Any further blank inside
    // the time makes it fail.
    if (!TryTextToDate(text.substr(0, blank), ASettings, date) ||
        !TryTextToTime(text.substr(blank), ASettings, time))
        return false;
    // Mirrors TryEncodeDateTime: for negative dates the time fraction is subtracted, because the
    // time of day still counts forwards from midnight.
    AValue = date < 0 ? date - time : date + time;
    return true;
}
