#pragma once
// Settings of the CSV export and import of data item lists, and the time texts of
// their time column.
#include "DateTime.h"

#include <array>
#include <cstdint>
#include <string>

class TXmlNode;

enum class TTimeFormat : int32_t { tfFloatingPoint, tfDateTime, tfDateTimeMS, tfMilliseconds };
enum class TTimeStartMode : int32_t { tsAbsolute, tsRelToNow, tsRelative };

// What a header line holds: 0 symbols, 1 titles, 2 addresses, 3 usages, 4 formats,
// 5 data types, 6 digits, 7 multipliers, 8 offsets, 9 scales, 10 minimums, 11 maximums;
// any other index gives a line of empty fields.
struct TCSVLineConfig {
    int32_t Index = 0;
    bool Enabled = true;
};

constexpr int CSVLineConfigCount = 13;

class TCSVSettings {
public:
    TCSVSettings();

    char FDelimiter = ';';
    std::array<TCSVLineConfig, CSVLineConfigCount> FLineConfigs;
    bool FTimeColumn = true;
    bool FTimeEnabled = true;
    TTimeFormat FTimeFormat = TTimeFormat::tfFloatingPoint;
    TDateTime FTimeIncrement = 100.0 / 86400000.0;
    TDateTime FTimeStart;
    TTimeStartMode FTimeStartMode = TTimeStartMode::tsAbsolute;

    int32_t EnabledLineCount() const;
    std::string TimeToString(TDateTime AValue) const;
    TDateTime StringToTime(const std::string& AText, TDateTime ADefault) const;

    // Element "csv_settings" under ANode.
    void Save(TXmlNode& ANode) const;
    void Load(TXmlNode& ANode);
};
