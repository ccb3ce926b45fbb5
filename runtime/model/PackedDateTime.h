#pragma once
// The target's packed 32-bit date-time and hours words, and their texts.
#include <cstdint>
#include <string>
#include <string_view>

struct TDateTimeParts {
    int Year = 2000, Month = 1, Day = 1;
    int Hour = 0, Minute = 0, Second = 0;
};

// Separators and the short date format ("dd/MM/yyyy", "M/d/yyyy", "yyyy-MM-dd" ...) that
// decide how dates and times are written and read.
struct TDateTimeTexts {
    char DateSeparator = '/';
    char TimeSeparator = ':';
    std::string_view ShortDateFormat = "dd/MM/yyyy";
};

// Tolerant: every 32-bit word decodes to a valid date and time.
TDateTimeParts DecodePackedDateTime(uint32_t packed);
// The year is clamped into 2000..2063.
uint32_t EncodePackedDateTime(const TDateTimeParts& parts);
int DaysInMonth(int year, int month);

std::string PackedDateText(uint32_t packed, const TDateTimeTexts& texts);
std::string PackedTimeText(uint32_t packed, const TDateTimeTexts& texts);
std::string PackedDateTimeText(uint32_t packed, const TDateTimeTexts& texts);
std::string PackedHoursText(uint32_t packed, const TDateTimeTexts& texts);

// Readers give 0 for a text they cannot read.
uint32_t TextToPackedDate(std::string_view text, const TDateTimeTexts& texts);
uint32_t TextToPackedTime(std::string_view text, const TDateTimeTexts& texts);
uint32_t TextToPackedDateTime(std::string_view text, const TDateTimeTexts& texts);
int64_t TextToPackedHours(std::string_view text, const TDateTimeTexts& texts);

// Calendar parsing by the texts' rules (also used for time stamps of CSV files).
bool TryParseDate(std::string_view text, const TDateTimeTexts& texts, TDateTimeParts& parts);
bool TryParseTime(std::string_view text, const TDateTimeTexts& texts, TDateTimeParts& parts,
                  int& milliseconds);
bool TryParseDateTime(std::string_view text, const TDateTimeTexts& texts, TDateTimeParts& parts,
                      int& milliseconds);
