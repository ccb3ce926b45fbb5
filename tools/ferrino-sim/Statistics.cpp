#include "Statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "CivilDate.h"

using namespace DeviceMap;

namespace {

// Fields of a statistics record: surplus, consumption in high and low tariff, production.
enum TStatField { sfSurplus = 0, sfConsHT = 1, sfConsLT = 2, sfProd = 3 };
constexpr TStatField AllFields[] = {sfSurplus, sfConsHT, sfConsLT, sfProd};
constexpr int Total = PhaseCount; // the record of all phases follows the three phases
constexpr int WeekDays = 7, MonthDays = 31, YearMonths = 12;
constexpr int MaxRolledDays = 400; // a longer gap leaves nothing of the old tables anyway

uint32_t U(int AValue) {
    return static_cast<uint32_t>(AValue);
}
uint32_t DayValue(int APhase, TStatField AField) {
    return StatDayPhase + 16 * U(APhase) + 4 * U(AField);
}
uint32_t DayOutput(int AOutput) {
    return StatDayOutput + 4 * U(AOutput);
}
uint32_t WeekValue(int ADay, int APhase, TStatField AField) {
    return StatWeek + StatWeekDaySize * U(ADay) + 8 * U(APhase) + 2 * U(AField);
}
uint32_t WeekInput(int ADay) {
    return StatWeek + StatWeekDaySize * U(ADay) + 32;
}
uint32_t WeekOutput(int ADay, int AOutput) {
    return StatWeekOutput + 24 * U(ADay) + 2 * U(AOutput);
}
uint32_t MonthValue(int ADay, TStatField AField) {
    return StatMonth + 8 * U(ADay) + 2 * U(AField);
}
uint32_t YearValue(int AMonth, TStatField AField) {
    return StatYear + 16 * U(AMonth) + 4 * U(AField);
}

uint16_t SaturatedU16(double AValue) {
    return static_cast<uint16_t>(std::clamp(std::llround(AValue), 0LL, 65535LL));
}

int32_t SaturatedI32(int64_t AValue) {
    return static_cast<int32_t>(std::clamp<int64_t>(AValue, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void AddI32(TUnitMemory& AMemory, uint32_t AAddress, int64_t ADelta) {
    AMemory.SetI32(AAddress, SaturatedI32(AMemory.I32(AAddress) + ADelta));
}

// Shifts a table of ACount records of ASize bytes by one record towards the end.
void ShiftRecords(TUnitMemory& AMemory, uint32_t ABase, uint32_t ASize, int ACount) {
    for (int i = ACount - 1; i > 0; --i)
        AMemory.Write(ABase + ASize * U(i), AMemory.Read(ABase + ASize * U(i - 1), ASize));
}

} // namespace

void TStatistics::Resume() {
    FTodayProduction = FMemory.I32(DayValue(Total, sfProd));
    FTodayInput = FMemory.I32(StatDayInput);
}

void TStatistics::Accumulate(const TMeasuredStep& AStep, double ASeconds) {
    const TStatField consumption = AStep.LowTariff ? sfConsLT : sfConsHT;
    for (int p = 0; p < PhaseCount; ++p) {
        const double power = AStep.Phase[static_cast<size_t>(p)];
        // Today's phase counters are in 1/3600 of a hundredth kWh: hundredths of a kW times seconds.
        const int64_t energy = std::llround(std::abs(power) * ASeconds);
        const TStatField field = power >= 0 ? sfSurplus : consumption;
        AddI32(FMemory, DayValue(p, field), energy);
        AddI32(FMemory, DayValue(Total, field), energy);
    }
    for (int n = 0; n < OutputCount; ++n)
        AddI32(FMemory, DayOutput(n), std::llround(AStep.Loads.Output[static_cast<size_t>(n)] * ASeconds));
    FTodayProduction += AStep.Production * ASeconds / 3600;
    FTodayInput += AStep.Pulse * ASeconds / 3600;
    // Production in hundredths of a kWh, shared by the phases so that they add up to the total.
    const int32_t total = SaturatedI32(static_cast<int64_t>(FTodayProduction));
    FMemory.SetI32(DayValue(Total, sfProd), total);
    for (int p = 0; p < PhaseCount; ++p)
        FMemory.SetI32(DayValue(p, sfProd), total / PhaseCount + (p < total % PhaseCount ? 1 : 0));
    FMemory.SetI32(StatDayInput, SaturatedI32(static_cast<int64_t>(FTodayInput)));
}

void TStatistics::Follow(uint32_t AToday) {
    const uint32_t previous = FMemory.U32(StatDateStamp);
    if (previous == AToday)
        return;
    TCivilDate from, to;
    if (StampDate(previous, from) && StampDate(AToday, to)) {
        // One roll per day that passed; a clock set back rolls nothing.
        const int32_t first = DayNumber(from), last = std::min(DayNumber(to), first + MaxRolledDays);
        for (int32_t day = first; day < last; ++day)
            RollDay(DateStamp(CivilDate(day)));
    }
    FMemory.SetU32(StatDateStamp, AToday);
}

void TStatistics::RollDay(uint32_t AEndingDay) {
    // A day that was the first of its month opens a new month in the year table.
    const bool newMonth = (AEndingDay & 0xFF) == 1;
    ShiftRecords(FMemory, StatWeek, StatWeekDaySize, WeekDays);
    ShiftRecords(FMemory, StatWeekOutput, 24, WeekDays);
    ShiftRecords(FMemory, StatMonth, 8, MonthDays);
    if (newMonth)
        ShiftRecords(FMemory, StatYear, 16, YearMonths);
    for (TStatField field : AllFields) {
        // Hundredths of a kWh; the total is the sum of the phases as stored.
        const double scale = field == sfProd ? 1.0 : EnergyMultiplier;
        int total = 0;
        for (int p = 0; p < PhaseCount; ++p) {
            const uint16_t value = SaturatedU16(FMemory.I32(DayValue(p, field)) / scale);
            FMemory.SetU16(WeekValue(0, p, field), value);
            total += value;
        }
        const uint16_t sum = SaturatedU16(total);
        FMemory.SetU16(WeekValue(0, Total, field), sum);
        FMemory.SetU16(MonthValue(0, field), sum);
        FMemory.SetI32(YearValue(0, field), SaturatedI32((newMonth ? 0 : FMemory.I32(YearValue(0, field))) +
                                                         static_cast<int64_t>(sum)));
    }
    FMemory.SetU16(WeekInput(0), SaturatedU16(FMemory.I32(StatDayInput)));
    for (int n = 0; n < OutputCount; ++n) {
        FMemory.SetU16(WeekOutput(0, n), SaturatedU16(FMemory.I32(DayOutput(n)) / double(EnergyMultiplier)));
        FMemory.SetI32(DayOutput(n), 0);
    }
    FMemory.Fill(StatDayPhase, StatDayOutput, 0);
    FMemory.SetI32(StatDayInput, 0);
    FTodayProduction = 0;
    FTodayInput = 0;
}

void TStatistics::Erase() {
    FMemory.Fill(StatFirst, StatEnd, 0);
    FTodayProduction = 0;
    FTodayInput = 0;
}
