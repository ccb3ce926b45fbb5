#include "CsvSettings.h"

#include "FloatText.h"
#include "IntText.h"
#include "TextUtils.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

TCSVSettings::TCSVSettings() : FTimeStart(LocalNow()) {
    for (int i = 0; i < CSVLineConfigCount; ++i)
        FLineConfigs[static_cast<size_t>(i)] = TCSVLineConfig{i, true};
}

int32_t TCSVSettings::EnabledLineCount() const {
    int32_t count = 0;
    for (const TCSVLineConfig& config : FLineConfigs)
        count += config.Enabled ? 1 : 0;
    return count;
}

namespace {

// "dd.mm.yyyy hh:nn:ss", optionally followed by " zzz".
std::string FixedDateTime(TDateTime AValue, bool AWithMs) {
    const TDateTimeParts p = DecodeDateTime(AValue);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d %02d:%02d:%02d", p.Day, p.Month, p.Year, p.Hour,
                  p.Minute, p.Second);
    std::string text = buffer;
    if (AWithMs) {
        std::snprintf(buffer, sizeof buffer, " %03d", p.MilliSecond);
        text += buffer;
    }
    return text;
}

std::vector<std::string> SplitSpaces(const std::string& AText) {
    std::vector<std::string> tokens;
    std::istringstream stream(AText);
    std::string token;
    while (stream >> token)
        tokens.push_back(token);
    return tokens;
}

bool ReadDateTime(const std::string& AText, TDateTime& AValue) {
    // Written texts use the fixed "dd.mm.yyyy" form; other texts follow the regional rules.
    TRegionalSettings fixed;
    fixed.DateSeparator = '.';
    fixed.TimeSeparator = ':';
    fixed.ShortDateFormat = "dd/MM/yyyy";
    return TryTextToDateTime(AText, fixed, AValue) || TryTextToDateTime(AText, *RegionalSettings(), AValue);
}

} // namespace

std::string TCSVSettings::TimeToString(TDateTime AValue) const {
    const char separator = RegionalSettings()->DecimalSeparator;
    switch (FTimeFormat) {
    case TTimeFormat::tfDateTime:
        return FixedDateTime(AValue, false);
    case TTimeFormat::tfDateTimeMS:
        return FixedDateTime(AValue, true) + " ms";
    case TTimeFormat::tfMilliseconds:
        return FloatToGeneral(AValue * 86400000.0, 15, separator);
    default:
        return FloatToGeneral(AValue, 15, separator);
    }
}

TDateTime TCSVSettings::StringToTime(const std::string& AText, TDateTime ADefault) const {
    TDateTime value = ADefault;
    switch (FTimeFormat) {
    case TTimeFormat::tfDateTime:
        return ReadDateTime(AText, value) ? value : ADefault;
    case TTimeFormat::tfDateTimeMS: {
        std::vector<std::string> tokens = SplitSpaces(AText);
        double milliseconds = 0;
        size_t keep = tokens.empty() ? 0 : tokens.size() - 1;
        for (size_t k = 1; k < tokens.size(); ++k) {
            if (SameTextAscii(tokens[k], "MS")) {
                milliseconds = ReadNumber(tokens[k - 1], 0.0);
                keep = k - 1;
                break;
            }
        }
        std::string rest;
        for (size_t k = 0; k < keep; ++k)
            rest += (k ? " " : "") + tokens[k];
        if (!ReadDateTime(rest, value))
            value = ADefault;
        return value + milliseconds / 86400000.0;
    }
    case TTimeFormat::tfMilliseconds:
        return ReadNumber(AText, ADefault * 86400000.0) / 86400000.0;
    default:
        return ReadNumber(AText, ADefault);
    }
}
