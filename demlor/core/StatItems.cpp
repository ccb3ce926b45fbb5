/*
 * Finds the statistics items of the device map by identifiers built from fixed prefixes, record
 * kinds and indexes, and turns their values into integer tables and export names. StatItemsOf
 * fills a TStatItems from the map. Values flattens it for callers that treat every value item
 * alike, and TablesOf reads the current values through RawOf, which gives zero for a null item or
 * a non-finite value. RecordItems and RecordOf share the record order surplus, cons HT, cons LT,
 * production.
 */
#include "StatItems.h"

#include "Conversions.h"
#include "DeviceMap.h"
#include "ItemText.h"
#include "OutputName.h"

#include <algorithm>
#include <cmath>

namespace {

TStatRecordItems RecordItems(const TDeviceMap& Map, const QString& Prefix, const QString& Suffix) {
    TStatRecordItems items{};
    // The kinds are in record order; with Prefix "StatWeek" and Suffix "3_1" the third identifier
    // is "StatWeekConsLT3_1".
    const char* const kinds[] = {"Surplus", "ConsHT", "ConsLT", "Prod"};
    for (size_t k = 0; k < items.size(); ++k)
        items[k] = Map.ByIdent(Prefix + QLatin1String(kinds[k]) + Suffix);
    return items;
}

void Append(std::vector<TPXDataItem*>& All, const TStatRecordItems& Items) {
    All.insert(All.end(), Items.begin(), Items.end());
}

} // namespace

TStatItems StatItemsOf(const TDeviceMap& Map) {
    TStatItems s;
    const QString day = QStringLiteral("StatDay"), week = QStringLiteral("StatWeek");
    for (int p = 0; p < KStatPhases; ++p) {
        // Day records take the phase alone as suffix, for example "StatDayProd2"; week records put
        // the day first, "StatWeekProd4_2" for day 4, phase 2.
        s.DayPhase[static_cast<size_t>(p)] = RecordItems(Map, day, QString::number(p));
        for (int d = 0; d < KStatDays; ++d)
            s.WeekPhase[static_cast<size_t>(d)][static_cast<size_t>(p)] =
                RecordItems(Map, week, QStringLiteral("%1_%2").arg(d).arg(p));
    }
    for (int n = 0; n < KStatOutputs; ++n) {
        s.DayOutput[static_cast<size_t>(n)] = Map.ByIdent(QStringLiteral("StatDayOutput%1").arg(n));
        for (int d = 0; d < KStatDays; ++d)
            s.WeekOutput[static_cast<size_t>(d)][static_cast<size_t>(n)] =
                Map.ByIdent(QStringLiteral("StatWeekOutput%1_%2").arg(d).arg(n));
    }
    // There is a single pulse input, so its identifiers end in index 0.
    s.DayInput = Map.ByIdent(QStringLiteral("StatDayInput0"));
    for (int d = 0; d < KStatDays; ++d)
        s.WeekInput[static_cast<size_t>(d)] = Map.ByIdent(QStringLiteral("StatWeekInput%1_0").arg(d));
    for (int n = 0; n < KStatMonthDays; ++n)
        s.Month[static_cast<size_t>(n)] = RecordItems(Map, QStringLiteral("StatMonth"), QString::number(n));
    for (int n = 0; n < KStatMonths; ++n)
        s.Year[static_cast<size_t>(n)] = RecordItems(Map, QStringLiteral("StatYear"), QString::number(n));
    s.DateStamp = Map.ByIdent(QStringLiteral("StatDateStamp"));
    s.Reset = Map.FDItemStatReset;
    return s;
}

// The order is day records, day outputs and day input, then the same three for each week day, then
// month days and months; each pointer is copied as it stands.
std::vector<TPXDataItem*> TStatItems::Values() const {
    std::vector<TPXDataItem*> all;
    for (const TStatRecordItems& phase : DayPhase)
        Append(all, phase);
    all.insert(all.end(), DayOutput.begin(), DayOutput.end());
    all.push_back(DayInput);
    for (int d = 0; d < KStatDays; ++d) {
        for (const TStatRecordItems& phase : WeekPhase[static_cast<size_t>(d)])
            Append(all, phase);
        all.insert(all.end(), WeekOutput[static_cast<size_t>(d)].begin(),
                   WeekOutput[static_cast<size_t>(d)].end());
        all.push_back(WeekInput[static_cast<size_t>(d)]);
    }
    for (const TStatRecordItems& day : Month)
        Append(all, day);
    for (const TStatRecordItems& month : Year)
        Append(all, month);
    return all;
}

int64_t RawOf(TPXDataItem* Item) {
    if (!Item)
        return 0;
    const double value = Item->Value();
    // NaN and infinities read as 0 instead of being carried into the clamp.
    if (!std::isfinite(value))
        return 0;
    // Clamping before rounding keeps the result inside the 64-bit range; a value above KRawMax
    // becomes KRawMax.
    return RoundEven(std::clamp(value, static_cast<double>(KRawMin), static_cast<double>(KRawMax)));
}

TStatRecord RecordOf(const TStatRecordItems& Items) {
    return {RawOf(Items[0]), RawOf(Items[1]), RawOf(Items[2]), RawOf(Items[3])};
}

TStatTables TablesOf(const TStatItems& Items) {
    TStatTables t;
    for (size_t d = 0; d < KStatDays; ++d) {
        for (size_t p = 0; p < KStatPhases; ++p)
            t.Week[d][p] = RecordOf(Items.WeekPhase[d][p]);
        for (size_t n = 0; n < KStatOutputs; ++n)
            t.WeekOutput[d][n] = RawOf(Items.WeekOutput[d][n]);
        t.WeekInput[d] = RawOf(Items.WeekInput[d]);
    }
    for (size_t n = 0; n < KStatMonthDays; ++n)
        t.Month[n] = RecordOf(Items.Month[n]);
    for (size_t n = 0; n < KStatMonths; ++n)
        t.Year[n] = RecordOf(Items.Year[n]);
    return t;
}

bool CountsProduction(int64_t SourceChoice) {
    // Choice 0 is "Other" and 1 to 7 are production sources, so 3 gives true while 0, 8 and any
    // negative value give false.
    constexpr int64_t KSourceChoices = 8; // "Other" and the seven production sources
    return SourceChoice > 0 && SourceChoice < KSourceChoices;
}

TStatNames StatNamesOf(const TDeviceMap& Map) {
    TStatNames names = DefaultStatNames();
    for (int n = 0; n < KStatOutputs; ++n)
        names.Outputs[static_cast<size_t>(n)] =
            QStringLiteral("%1 (%2)").arg(OutputName(n), ItemToText(*Map.OutputItem("Name", n)));
    // The caption follows whether the FB1Prod item's data source counts production; a null item
    // reads as 0 through RawOf and so counts as "Other".
    names.Input = InputCaption(CountsProduction(RawOf(Map.FDItemFB1Prod)));
    return names;
}
