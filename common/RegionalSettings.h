#pragma once
// The user's regional settings, read once from the process locale (LANG / LC_*)
// without changing the process's own locale; tests set them explicitly.
#include <memory>
#include <string>

struct TRegionalSettings {
    char DecimalSeparator = '.';
    std::string ThousandSeparator = ",";
    char DateSeparator = '/';
    char TimeSeparator = ':';
    // Tokens d, dd, M, MM, yy, yyyy; "/" stands for DateSeparator, anything else is literal.
    std::string ShortDateFormat = "MM/dd/yyyy";

    bool operator==(const TRegionalSettings&) const = default;
};

// Reads the settings of a locale ("" = the user's locale from the environment);
// the defaults above when the locale is unknown.
TRegionalSettings RegionalSettingsFromLocale(const char* ALocaleName = "");
// Loads the user's settings; called once when a library is loaded.
void InitRegionalSettings();
// The current settings (loaded from the user's locale on first use when not set yet).
std::shared_ptr<const TRegionalSettings> RegionalSettings();
void SetRegionalSettings(const TRegionalSettings& ASettings);
