#pragma once
// Shared fixtures of the data item tests: explicit regional settings and the test project.
#include "ItemTestProject.h"
#include "RegionalSettings.h"
#include "model/DataItem.h"

#include <gtest/gtest.h>

#include <string>

// Sets the regional settings for one test and restores the previous ones after it.
class TRegionalScope {
public:
    explicit TRegionalScope(char ADecimal = '.', char ADate = '/', char ATime = ':',
                            const std::string& AShortDate = "dd/MM/yyyy")
        : FSaved(*RegionalSettings()) {
        TRegionalSettings settings;
        settings.DecimalSeparator = ADecimal;
        settings.DateSeparator = ADate;
        settings.TimeSeparator = ATime;
        settings.ShortDateFormat = AShortDate;
        SetRegionalSettings(settings);
    }
    ~TRegionalScope() { SetRegionalSettings(FSaved); }

private:
    TRegionalSettings FSaved;
};
