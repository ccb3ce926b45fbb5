#pragma once
// The target's packed 32-bit date-time and hours words, and their texts.
#include "DateTime.h"
#include "RegionalSettings.h"

#include <cstdint>
#include <string>
#include <string_view>

// Tolerant: every 32-bit word decodes to a valid date and time.
TDateTimeParts DecodePackedDateTime(uint32_t APacked);
// The year is clamped into 2000..2063.
uint32_t EncodePackedDateTime(const TDateTimeParts& AParts);

// "dd/mm/yyyy", "hh:nn:ss", both, and "h:nn:ss" of packed hours, with the separators of ASettings.
std::string PackedDateText(uint32_t APacked, const TRegionalSettings& ASettings);
std::string PackedTimeText(uint32_t APacked, const TRegionalSettings& ASettings);
std::string PackedDateTimeText(uint32_t APacked, const TRegionalSettings& ASettings);
std::string PackedHoursText(uint32_t APacked, const TRegionalSettings& ASettings);

// Readers by the regional rules; 0 for a text they cannot read.
uint32_t TextToPackedDate(std::string_view AText, const TRegionalSettings& ASettings);
uint32_t TextToPackedTime(std::string_view AText, const TRegionalSettings& ASettings);
uint32_t TextToPackedDateTime(std::string_view AText, const TRegionalSettings& ASettings);
int64_t TextToPackedHours(std::string_view AText, const TRegionalSettings& ASettings);
