#pragma once
// The statistics items of the device map, grouped as the statistics page and the export use them.
#include "StatTables.h"

#include <array>

class TDeviceMap;
class TPXDataItem;

// Items of one record, in the map's order: surplus, cons HT, cons LT, production.
using TStatRecordItems = std::array<TPXDataItem*, 4>;

struct TStatItems {
    std::array<TStatRecordItems, KStatPhases> DayPhase{};
    std::array<TPXDataItem*, KStatOutputs> DayOutput{};
    TPXDataItem* DayInput = nullptr;
    std::array<std::array<TStatRecordItems, KStatPhases>, KStatDays> WeekPhase{};
    std::array<std::array<TPXDataItem*, KStatOutputs>, KStatDays> WeekOutput{};
    std::array<TPXDataItem*, KStatDays> WeekInput{};
    std::array<TStatRecordItems, KStatMonthDays> Month{};
    std::array<TStatRecordItems, KStatMonths> Year{};
    TPXDataItem* DateStamp = nullptr;
    TPXDataItem* Reset = nullptr;

    // Every statistics value item (not the date stamp and the reset byte).
    std::vector<TPXDataItem*> Values() const;
};

TStatItems StatItemsOf(const TDeviceMap& Map);
// The raw value, rounded and saturated into 64 bits.
int64_t RawOf(TPXDataItem* Item);
TStatRecord RecordOf(const TStatRecordItems& Items);
TStatTables TablesOf(const TStatItems& Items);
// Whether the pulse input's data source is one of the production choices ("Prod. L1" ...).
bool CountsProduction(int64_t SourceChoice);
// The export's names from the unit's items: each output's name with its label, the pulse
// input's caption after its data source.
TStatNames StatNamesOf(const TDeviceMap& Map);
