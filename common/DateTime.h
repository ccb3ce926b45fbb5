#pragma once
// Date-time doubles: days since 30 December 1899, the time of day as the fraction.
// Texts follow the regional settings (short date format, date and time separators).
#include "RegionalSettings.h"

#include <cstdint>
#include <string>
#include <string_view>

using TDateTime = double;

struct TDateTimeParts {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
};

// False when a field is out of range (year 1 ... 9999).
bool TryEncodeDateTime(const TDateTimeParts& AParts, TDateTime& AValue);
TDateTimeParts DecodeDateTime(TDateTime AValue);
int DaysInMonth(int AYear, int AMonth);

// The local wall-clock date and time now.
TDateTime LocalNow();

// Date in the short date format; date and time as "<date> hh:nn:ss" with the time separator.
std::string DateToText(TDateTime AValue, const TRegionalSettings& ASettings);
std::string TimeToText(TDateTime AValue, const TRegionalSettings& ASettings);
std::string DateTimeToText(TDateTime AValue, const TRegionalSettings& ASettings);

// Readers: a date in the order of the short date format (two numbers: the current year;
// a two-digit year lies within 50 years of now), a time "h:n[:s[.zzz]]", a date and time
// separated by blanks, or a time alone (day 0). False on anything else.
bool TryTextToDate(std::string_view AText, const TRegionalSettings& ASettings, TDateTime& AValue);
bool TryTextToTime(std::string_view AText, const TRegionalSettings& ASettings, TDateTime& AValue);
bool TryTextToDateTime(std::string_view AText, const TRegionalSettings& ASettings, TDateTime& AValue);
