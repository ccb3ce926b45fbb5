/*
 * Holds the CSV options and converts time column values between TDateTime, counted in days, and
 * text in four formats. The constructor gives every line configuration its own position as index
 * and enables it. Save writes the settings as children of a "csv_settings" element, with the line
 * configurations as a flat run of "index" and "enabled" pairs, and Load reads them back, keeping
 * the current value wherever an element is missing or out of range.
 */
#include "CsvSettings.h"

#include "FloatText.h"
#include "IntText.h"
#include "NumberText.h"
#include "TextUtils.h"
#include "Xml.h"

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
    // Counts the configurations whose Enabled flag is set, whatever their index.
    for (const TCSVLineConfig& config : FLineConfigs)
        count += config.Enabled ? 1 : 0;
    return count;
}

namespace {

// "dd.mm.yyyy hh:nn:ss", optionally followed by " zzz".
std::string FixedDateTime(TDateTime AValue, bool AWithMs) {
    const TDateTimeParts p = DecodeDateTime(AValue);
    char buffer[64];
    // Fields are zero-padded to fixed widths, so every text has the same length and ordering, and
    // milliseconds are padded to three digits.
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
    // Extraction splits on any run of white space, so repeated spaces produce no empty tokens.
    while (stream >> token)
        tokens.push_back(token);
    return tokens;
}

bool ReadDateTime(const std::string& AText, TDateTime& AValue) {
    // Written texts use the fixed "dd.mm.yyyy" form; other texts follow the regional rules.
    TRegionalSettings fixed;
    // The fixed form is tried first so a text this class wrote reads back under any region; the
    // regional rules are only the fallback.
    fixed.DateSeparator = '.';
    fixed.TimeSeparator = ':';
    fixed.ShortDateFormat = "dd/MM/yyyy";
    return TryTextToDateTime(AText, fixed, AValue) || TryTextToDateTime(AText, *RegionalSettings(), AValue);
}

} // namespace

std::string TCSVSettings::TimeToString(TDateTime AValue) const {
    // Both numeric forms use the regional decimal separator and 15 significant digits.
    const char separator = RegionalSettings()->DecimalSeparator;
    switch (FTimeFormat) {
    case TTimeFormat::tfDateTime:
        return FixedDateTime(AValue, false);
    case TTimeFormat::tfDateTimeMS:
        // The date text ends with " zzz ms", which StringToTime uses to find the milliseconds.
        return FixedDateTime(AValue, true) + " ms";
    case TTimeFormat::tfMilliseconds:
        // Days become milliseconds: half a day gives 43200000.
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
        // Without an "MS" token the last token is dropped and the milliseconds stay 0; with one,
        // the token before it is the millisecond count and only the tokens before that form the
        // date and time. For "dd.mm.yyyy hh:nn:ss 045 ms" the "ms" is token 3, so milliseconds is
        // 45 and the first two tokens are read.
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
        // A date that fails to read falls back to ADefault, but the milliseconds found are still
        // added to it.
        if (!ReadDateTime(rest, value))
            value = ADefault;
        return value + milliseconds / 86400000.0;
    }
    case TTimeFormat::tfMilliseconds:
        // The default is converted to milliseconds first, so an unreadable text returns ADefault
        // unchanged after the division.
        return ReadNumber(AText, ADefault * 86400000.0) / 86400000.0;
    default:
        return ReadNumber(AText, ADefault);
    }
}

void TCSVSettings::Save(TXmlNode& ANode) const {
    TXmlNode* node = ANode.Children().Add("csv_settings");
    const auto add = [&](std::string_view AName, const std::string& AText) {
        node->Children().AddNode(AName, AText);
    };
    // Shortest exact form: a time start read back is the same instant.
    const auto number = [](double AValue) {
        return FloatToShortestText(AValue, RegionalSettings()->DecimalSeparator);
    };
    // The delimiter is stored as a one-character text, and the enumerations as their ordinals.
    add("delimiter", std::string(1, FDelimiter));
    add("time_column", FTimeColumn ? "1" : "0");
    add("time_enabled", FTimeEnabled ? "1" : "0");
    add("time_format", std::to_string(static_cast<int32_t>(FTimeFormat)));
    add("time_increment", number(FTimeIncrement));
    add("time_start", number(FTimeStart));
    add("time_start_mode", std::to_string(static_cast<int32_t>(FTimeStartMode)));
    TXmlNode* lines = node->Children().Add("line_configuration");
    // Each configuration becomes an "index" element followed by an "enabled" element, in array
    // order, directly under "line_configuration".
    for (const TCSVLineConfig& config : FLineConfigs) {
        lines->Children().AddNode("index", std::to_string(config.Index));
        lines->Children().AddNode("enabled", config.Enabled ? "1" : "0");
    }
}

void TCSVSettings::Load(TXmlNode& ANode) {
    const TXmlNode* node = ANode.FindChild("csv_settings");
    if (!node)
        return;
    const std::string delimiter = node->ChildAsString("delimiter", std::string(1, FDelimiter));
    // An empty text keeps the current delimiter; of a longer text only the first character is
    // used.
    if (!delimiter.empty())
        FDelimiter = delimiter[0];
    FTimeColumn = node->ChildAsBoolean("time_column", FTimeColumn);
    FTimeEnabled = node->ChildAsBoolean("time_enabled", FTimeEnabled);
    const int32_t format = node->ChildAsInteger("time_format", static_cast<int32_t>(FTimeFormat));
    // An ordinal outside the enumeration keeps the current format; the start mode below is checked
    // the same way.
    if (format >= 0 && format <= static_cast<int32_t>(TTimeFormat::tfMilliseconds))
        FTimeFormat = static_cast<TTimeFormat>(format);
    FTimeIncrement = node->ChildAsFloat("time_increment", FTimeIncrement);
    FTimeStart = node->ChildAsFloat("time_start", FTimeStart);
    const int32_t mode = node->ChildAsInteger("time_start_mode", static_cast<int32_t>(FTimeStartMode));
    if (mode >= 0 && mode <= static_cast<int32_t>(TTimeStartMode::tsRelative))
        FTimeStartMode = static_cast<TTimeStartMode>(mode);
    // The pairs are flat children: looking them up by name would give every entry the
    // values of the first one, so they are read by position.
    const TXmlNode* lines = node->FindChild("line_configuration");
    if (!lines)
        return;
    size_t entry = 0;
    TCSVLineConfig* current = nullptr;
    for (const auto& child : lines->Children()) {
        if (SameTextAscii(child->Name(), "index")) {
            // Index elements beyond the number of configurations end the reading; the rest of the
            // entries are ignored.
            if (entry >= FLineConfigs.size())
                break;
            current = &FLineConfigs[entry++];
            // Each "index" element moves to the next configuration in order, whatever number it
            // holds; an unreadable number keeps the old index.
            current->Index = static_cast<int32_t>(ReadCommonInt(child->AsDisplayString(), current->Index));
        } else if (current && SameTextAscii(child->Name(), "enabled")) {
            current->Enabled = ReadCommonInt(child->AsDisplayString(), current->Enabled) != 0;
        }
    }
}
