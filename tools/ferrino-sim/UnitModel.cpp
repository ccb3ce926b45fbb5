#include "UnitModel.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <numbers>

using namespace DeviceMap;

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;
constexpr int PhaseCount = 3;

// Statistics record of one period: surplus, consumption high and low tariff, production.
enum TStatField { sfSurplus = 0, sfConsHT = 1, sfConsLT = 2, sfProd = 3 };

uint32_t WeekValue(int ADay, int APhase, TStatField AField) {
    return StatWeek + StatWeekDaySize * static_cast<uint32_t>(ADay) + 8 * static_cast<uint32_t>(APhase) +
           2 * static_cast<uint32_t>(AField);
}
uint32_t WeekInput(int ADay) {
    return StatWeek + StatWeekDaySize * static_cast<uint32_t>(ADay) + 32;
}
uint32_t WeekOutput(int ADay, int AOutput) {
    return StatWeekOutput + 24 * static_cast<uint32_t>(ADay) + 2 * static_cast<uint32_t>(AOutput);
}
uint32_t MonthValue(int ADay, TStatField AField) {
    return StatMonth + 8 * static_cast<uint32_t>(ADay) + 2 * static_cast<uint32_t>(AField);
}
uint32_t YearValue(int AMonth, TStatField AField) {
    return StatYear + 16 * static_cast<uint32_t>(AMonth) + 4 * static_cast<uint32_t>(AField);
}
uint32_t DayValue(int APhase, TStatField AField) {
    return StatDayPhase + 16 * static_cast<uint32_t>(APhase) + 4 * static_cast<uint32_t>(AField);
}

uint16_t ClampU16(double AValue) {
    return static_cast<uint16_t>(std::clamp(std::lround(AValue), 0L, 65535L));
}

// Noon of a date stamp (year * 65536 + month * 256 + day) as a calendar time; -1 when no date.
std::time_t StampTime(uint32_t AStamp) {
    std::tm date{};
    date.tm_year = static_cast<int>(AStamp >> 16) - 1900;
    date.tm_mon = static_cast<int>((AStamp >> 8) & 0xFF) - 1;
    date.tm_mday = static_cast<int>(AStamp & 0xFF);
    date.tm_hour = 12;
    date.tm_isdst = -1;
    if (date.tm_year < 70 || date.tm_mon < 0 || date.tm_mon > 11 || date.tm_mday < 1 || date.tm_mday > 31)
        return -1;
    return mktime(&date);
}

int DaysBetween(uint32_t AFrom, uint32_t ATo) {
    const std::time_t from = StampTime(AFrom), to = StampTime(ATo);
    if (from == -1 || to == -1 || to <= from)
        return 0;
    return static_cast<int>(std::lround(std::difftime(to, from) / 86400.0));
}

uint32_t AddDays(uint32_t AStamp, int ADays) {
    std::time_t time = StampTime(AStamp) + static_cast<std::time_t>(ADays) * 86400;
    std::tm date{};
    localtime_r(&time, &date);
    return static_cast<uint32_t>(date.tm_year + 1900) * 65536u +
           static_cast<uint32_t>(date.tm_mon + 1) * 256u + static_cast<uint32_t>(date.tm_mday);
}

bool LowTariff(int AHour) {
    return AHour >= 22 || AHour < 6;
}

// Shifts a table of ACount records of ASize bytes by one record towards the end.
void ShiftRecords(TUnitMemory& AMemory, uint32_t ABase, uint32_t ASize, int ACount) {
    for (int i = ACount - 1; i > 0; --i) {
        const auto data = AMemory.Read(ABase + ASize * static_cast<uint32_t>(i - 1), ASize);
        AMemory.Write(ABase + ASize * static_cast<uint32_t>(i), data);
    }
}

} // namespace

TUnitModel::TUnitModel(const TUnitIdentity& AIdentity) : FIdentity(AIdentity) {}

void TUnitModel::WriteIdentity() {
    FMemory.SetU8(FWType, static_cast<uint8_t>(FIdentity.FirmwareType));
    FMemory.SetU8(FWVersion, static_cast<uint8_t>(FIdentity.FirmwareVersion.at(0)));
    FMemory.SetU8(FWVersion + 1, static_cast<uint8_t>(FIdentity.FirmwareVersion.at(2)));
    FMemory.SetU32(SerialNumber, FIdentity.SerialNumber);
    FMemory.SetU8(ENCPresent, 1);
}

void TUnitModel::SetDefaults(TClock::time_point ANow) {
    FMemory.Fill(0, static_cast<uint32_t>(MemorySize), 0);
    FMemory.SetI32(PowerOffset, -10);
    FMemory.SetI32(TDProductionLimit, 5);
    FMemory.SetI32(DelayTimeTD, 3600);
    FMemory.SetU8(TimeZone, 13);
    FMemory.SetU8(UseDST, 1);
    FMemory.SetU8(TDResetHour, 8);
    FMemory.SetI16(Latitude, 50);
    FMemory.SetI16(Longitude, 15);
    FMemory.SetI32(IMul, 1);
    FMemory.SetI32(IDiv, 1);
    FMemory.SetU32(FB1Impulses, 1000);
    FMemory.SetText(Description, "Ferrino demo", 16);
    for (int i = 0; i < OutputCount; ++i) {
        const uint32_t b = Output(i);
        FMemory.SetU8(b + Out::Func, i < 4 ? 1 : 0);
        FMemory.SetI32(b + Out::Power, 50);
        FMemory.SetI32(b + Out::MaxPower, 50);
        FMemory.SetI32(b + Out::PWM_I, 100);
        FMemory.SetI32(b + Out::TimeOn, 15);
        FMemory.SetI32(b + Out::TimeOff, 15);
        FMemory.SetText(b + Out::Name, "", 8);
        for (int t = 0; t < 2; ++t) {
            const uint32_t s = Schedule(i, t);
            FMemory.SetU16(s, 480);
            FMemory.SetU16(s + 2, 960);
            FMemory.SetI32(s + 8, 500);
        }
    }
    // A boiler on the first SSR so that the regulation has something to do.
    FMemory.SetText(Output(0) + Out::Name, "Boiler", 8);
    FMemory.SetU8(Output(0) + Out::Prio, 1);
    FMemory.SetI32(Output(0) + Out::Power, 200);
    FMemory.SetI32(Output(0) + Out::MaxPower, 200);
    for (int r = 0; r < StationCount; ++r)
        FMemory.SetText(StationMac(r) + 8, "", 8);
    const uint8_t mac[8] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e, 0x6f, 0x01};
    FMemory.Write(StationMac(0), mac);
    FMemory.SetText(StationMac(0) + 8, "Garage", 8);
    FMemory.SetU16(StationDevices(0), 2);
    FMemory.SetU8(StationDevices(0) + 2, 1);
    FMemory.SetU8(StationDevices(0) + 3, 2);
    const std::tm today = UnitTime(ANow);
    FMemory.SetU32(StatDateStamp, DateStamp(today));
    FillStatisticsHistory();
    Start(ANow);
}

void TUnitModel::Start(TClock::time_point ANow) {
    WriteIdentity();
    FTodayProduction = FMemory.I32(DayValue(PhaseCount, sfProd));
    FTodayInput = FMemory.I32(StatDayInput);
    for (uint32_t address : {EEWriteConfig, EEDisableReg, Reset, StatReset, NewMacFlag})
        FMemory.SetU8(address, 0);
    for (int i = 0; i < OutputCount; ++i)
        FMemory.SetU8(Output(i) + Out::Test, 0);
    FTicked = false;
    Tick(ANow);
}

std::tm TUnitModel::UnitTime(TClock::time_point ANow) const {
    const std::time_t seconds = TClock::to_time_t(ANow + FClockOffset);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

uint32_t TUnitModel::DateStamp(const std::tm& ADate) {
    return static_cast<uint32_t>(ADate.tm_year + 1900) * 65536u +
           static_cast<uint32_t>(ADate.tm_mon + 1) * 256u + static_cast<uint32_t>(ADate.tm_mday);
}

void TUnitModel::Tick(TClock::time_point ANow) {
    const double seconds = std::chrono::duration<double>(ANow.time_since_epoch()).count();
    double elapsed = FTicked ? std::chrono::duration<double>(ANow - FLastTick).count() : 0.0;
    elapsed = std::clamp(elapsed, 0.0, 5.0);
    FLastTick = ANow;
    FTicked = true;
    UpdateClock(ANow);
    UpdatePowers(seconds);
    UpdatePulseInput(seconds, elapsed);
    UpdateOutputs(elapsed);
    UpdatePhaseCheck(seconds);
    UpdateStatistics(elapsed);
}

void TUnitModel::UpdateClock(TClock::time_point ANow) {
    const std::tm now = UnitTime(ANow);
    FMemory.SetU8(Day, static_cast<uint8_t>(now.tm_mday));
    FMemory.SetU8(Day + 1, static_cast<uint8_t>(now.tm_mon + 1));
    FMemory.SetU16(Day + 2, static_cast<uint16_t>(now.tm_year + 1900));
    FMemory.SetU8(Day + 4, static_cast<uint8_t>(now.tm_hour));
    FMemory.SetU8(Day + 5, static_cast<uint8_t>(now.tm_min));
    FMemory.SetU8(Day + 6, static_cast<uint8_t>(now.tm_sec));
    const bool dst = FMemory.U8(UseDST) != 0 && now.tm_isdst > 0;
    FMemory.SetU8(Day + 7, dst ? 1 : 0);
    // Sunrise: early in summer, late in winter.
    const double minutes = 6 * 60 - 100 * std::cos(TwoPi * (now.tm_yday + 10) / 365.0) + (dst ? 60 : 0);
    FMemory.SetU8(SunriseHour, static_cast<uint8_t>(static_cast<int>(minutes) / 60));
    FMemory.SetU8(SunriseMin, static_cast<uint8_t>(static_cast<int>(minutes) % 60));
    const int32_t delay = FMemory.I32(DelayTimeTD);
    const auto daySeconds = static_cast<int32_t>(now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec);
    FMemory.SetI32(TimeTD, delay > 0 ? delay - daySeconds % delay : 0);

    uint32_t errors = 0;
    if (LowTariff(now.tm_hour))
        errors |= 0x10000;
    for (int i = 0; i < OutputCount; ++i) {
        if (FMemory.U8(Output(i) + Out::Test) != 0)
            errors |= 0x40000;
    }
    if (dst)
        errors |= 0x80000;
    FMemory.SetU32(Errors, errors);
}

void TUnitModel::UpdatePowers(double ASeconds) {
    int32_t sum = 0;
    for (int p = 0; p < PhaseCount; ++p) {
        // Hundredths of a kW: a slow swing between consumption and surplus with some ripple.
        double power =
            90 + 260 * std::sin(TwoPi * ASeconds / 120 + 2.1 * p) + 35 * std::sin(TwoPi * ASeconds / 7 + p);
        if (FMemory.U8(IDir1 + static_cast<uint32_t>(p)) != 0)
            power = -power;
        const auto value = static_cast<int32_t>(std::lround(power));
        FMemory.SetI32(PowerL1 + 4 * static_cast<uint32_t>(p), value);
        sum += value;
    }
    FMemory.SetI32(PowerSum, sum);
}

void TUnitModel::UpdatePulseInput(double ASeconds, double AElapsed) {
    const double power = std::max(0.0, 320 + 180 * std::sin(TwoPi * ASeconds / 300)); // hundredths of a kW
    FMemory.SetU32(FB1Power, static_cast<uint32_t>(std::lround(power)));
    const double energy = power * AElapsed / 3600; // hundredths of a kWh
    FPulseEnergy += energy;
    FTodayProduction += energy;
    FTodayInput += energy;
    FMemory.SetU32(FB1Energy, FMemory.U32(FB1Origin) + static_cast<uint32_t>(FPulseEnergy));
    const double impulses = FMemory.U32(FB1Impulses);
    FMemory.SetU32(FB1Pulses, static_cast<uint32_t>(FPulseEnergy / 100 * impulses));
}

void TUnitModel::UpdateOutputs(double AElapsed) {
    const bool disabled = FMemory.U8(EEDisableReg) != 0;
    double available = std::max(0, FMemory.I32(PowerSum) + FMemory.I32(PowerOffset));
    // Outputs under test first, then by priority; priority 0 means not regulated.
    auto rank = [this](int AIndex) {
        const uint32_t b = Output(AIndex);
        if (FMemory.U8(b + Out::Test) != 0)
            return 0;
        const int prio = FMemory.U8(b + Out::Prio);
        return prio == 0 ? 1000 : prio;
    };
    int order[OutputCount];
    for (int i = 0; i < OutputCount; ++i)
        order[i] = i;
    std::stable_sort(order, order + OutputCount, [&rank](int a, int b) { return rank(a) < rank(b); });
    for (int i : order) {
        const uint32_t b = Output(i);
        const double power = std::max(1, FMemory.I32(b + Out::Power));
        int active = 0;
        if (rank(i) == 0)
            active = 100;
        else if (!disabled && rank(i) < 1000)
            active = static_cast<int>(std::clamp(available * 100 / power, 0.0, 100.0));
        const double actual = power * active / 100;
        available = std::max(0.0, available - actual);
        FMemory.SetU8(b + Out::Active, static_cast<uint8_t>(active));
        FMemory.SetI32(b + Out::ActPower, static_cast<int32_t>(std::lround(actual)));
        const uint32_t today = StatDayOutput + 4 * static_cast<uint32_t>(i);
        FMemory.SetI32(today, FMemory.I32(today) + static_cast<int32_t>(std::lround(actual * AElapsed)));
        FMemory.SetI32(b + Out::ActEnergy, FMemory.I32(today) / EnergyMultiplier);
    }
}

void TUnitModel::UpdatePhaseCheck(double ASeconds) {
    const int phase = std::min<int>(FMemory.U8(PhaseSel), PhaseCount - 1);
    const double amplitude = 300 + 60 * phase + 40 * std::sin(ASeconds / 5);
    for (int i = 0; i < PhaseCheckSamples; ++i) {
        const double sample = 512 + amplitude * std::sin(TwoPi * i / PhaseCheckSamples + 0.4 * phase);
        FMemory.SetU16(PhaseCheck + 2 * static_cast<uint32_t>(i), ClampU16(sample));
    }
}

void TUnitModel::UpdateStatistics(double AElapsed) {
    const std::tm now = UnitTime(FLastTick);
    const uint32_t stamp = DateStamp(now);
    const uint32_t previous = FMemory.U32(StatDateStamp);
    if (previous != stamp) {
        // One roll per day that passed; a stamp from the future or no date rolls nothing.
        const int days = std::min(DaysBetween(previous, stamp), 31);
        for (int day = 0; day < days; ++day)
            RollStatisticsDay(AddDays(previous, day));
        FMemory.SetU32(StatDateStamp, stamp);
    }

    const TStatField consumption = LowTariff(now.tm_hour) ? sfConsLT : sfConsHT;
    for (int p = 0; p < PhaseCount; ++p) {
        const int32_t power = FMemory.I32(PowerL1 + 4 * static_cast<uint32_t>(p));
        // Today's phase counters are in 1/3600 of a hundredth kWh: hundredths of a kW times seconds.
        const auto energy = static_cast<int32_t>(std::lround(std::abs(power) * AElapsed));
        const TStatField field = power >= 0 ? sfSurplus : consumption;
        for (int target : {p, PhaseCount})
            FMemory.SetI32(DayValue(target, field), FMemory.I32(DayValue(target, field)) + energy);
    }
    for (int p = 0; p < PhaseCount; ++p)
        FMemory.SetI32(DayValue(p, sfProd), static_cast<int32_t>(FTodayProduction / PhaseCount));
    FMemory.SetI32(DayValue(PhaseCount, sfProd), static_cast<int32_t>(FTodayProduction));
    FMemory.SetI32(StatDayInput, static_cast<int32_t>(FTodayInput));
}

void TUnitModel::RollStatisticsDay(uint32_t AEndingDay) {
    // A day that was the first of its month opens a new month in the year table.
    const bool newMonth = (AEndingDay & 0xFF) == 1;
    ShiftRecords(FMemory, StatWeek, StatWeekDaySize, 7);
    ShiftRecords(FMemory, StatWeekOutput, 24, 7);
    ShiftRecords(FMemory, StatMonth, 8, 31);
    if (newMonth)
        ShiftRecords(FMemory, StatYear, 16, 12);
    for (int p = 0; p <= PhaseCount; ++p) {
        for (TStatField field : {sfSurplus, sfConsHT, sfConsLT}) {
            const double value = FMemory.I32(DayValue(p, field)) / static_cast<double>(EnergyMultiplier);
            FMemory.SetU16(WeekValue(0, p, field), ClampU16(value));
        }
        FMemory.SetU16(WeekValue(0, p, sfProd), ClampU16(FMemory.I32(DayValue(p, sfProd))));
    }
    FMemory.SetU16(WeekInput(0), ClampU16(FMemory.I32(StatDayInput)));
    for (int n = 0; n < OutputCount; ++n) {
        const uint32_t today = StatDayOutput + 4 * static_cast<uint32_t>(n);
        FMemory.SetU16(WeekOutput(0, n),
                       ClampU16(FMemory.I32(today) / static_cast<double>(EnergyMultiplier)));
        FMemory.SetI32(today, 0);
    }
    for (TStatField field : {sfSurplus, sfConsHT, sfConsLT, sfProd}) {
        const uint16_t total = FMemory.U16(WeekValue(0, PhaseCount, field));
        FMemory.SetU16(MonthValue(0, field), total);
        FMemory.SetI32(YearValue(0, field), (newMonth ? 0 : FMemory.I32(YearValue(0, field))) + total);
    }
    FMemory.Fill(StatDayPhase, StatDayPhase + 64, 0);
    FMemory.SetI32(StatDayInput, 0);
    FTodayProduction = 0;
    FTodayInput = 0;
}

void TUnitModel::FillStatisticsHistory() {
    auto record = [](int AIndex, int APhase, TStatField AField) {
        static const int base[] = {420, 310, 140, 900};
        return base[AField] + 37 * ((AIndex * 7 + APhase * 3 + static_cast<int>(AField)) % 9);
    };
    for (int d = 0; d < 7; ++d) {
        for (TStatField field : {sfSurplus, sfConsHT, sfConsLT, sfProd}) {
            int total = 0;
            for (int p = 0; p < PhaseCount; ++p) {
                const int value = record(d, p, field);
                FMemory.SetU16(WeekValue(d, p, field), static_cast<uint16_t>(value));
                total += value;
            }
            FMemory.SetU16(WeekValue(d, PhaseCount, field), static_cast<uint16_t>(total));
        }
        FMemory.SetU16(WeekInput(d), FMemory.U16(WeekValue(d, PhaseCount, sfProd)));
        for (int n = 0; n < OutputCount; ++n)
            FMemory.SetU16(WeekOutput(d, n), static_cast<uint16_t>(n == 0 ? 350 + 20 * d : 0));
    }
    for (int n = 0; n < 31; ++n) {
        for (TStatField field : {sfSurplus, sfConsHT, sfConsLT, sfProd})
            FMemory.SetU16(MonthValue(n, field), static_cast<uint16_t>(3 * record(n, 0, field)));
    }
    for (int m = 0; m < 12; ++m) {
        const double season = 1.0 + 0.6 * std::cos(TwoPi * m / 12);
        for (TStatField field : {sfSurplus, sfConsHT, sfConsLT, sfProd})
            FMemory.SetI32(YearValue(m, field), static_cast<int32_t>(90 * record(m, 1, field) * season));
    }
}

void TUnitModel::EraseStatistics() {
    FMemory.Fill(StatFirst, StatEnd, 0);
    FTodayProduction = 0;
    FTodayInput = 0;
}

void TUnitModel::AnnounceStation() {
    const uint8_t mac[8] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e, 0x6f, 0x02};
    FMemory.Write(NewMac, mac);
    FMemory.SetU8(NewMacFlag, 1);
}

void TUnitModel::ApplyClockSetting(TClock::time_point ANow) {
    std::tm wanted{};
    wanted.tm_mday = FMemory.U8(SetDay);
    wanted.tm_mon = FMemory.U8(SetDay + 1) - 1;
    wanted.tm_year = FMemory.U16(SetDay + 2) - 1900;
    wanted.tm_hour = FMemory.U8(SetDay + 4);
    wanted.tm_min = FMemory.U8(SetDay + 5);
    wanted.tm_sec = FMemory.U8(SetDay + 6);
    wanted.tm_isdst = -1;
    if (wanted.tm_mday < 1 || wanted.tm_mday > 31 || wanted.tm_mon < 0 || wanted.tm_mon > 11 ||
        wanted.tm_hour > 23 || wanted.tm_min > 59 || wanted.tm_sec > 59)
        return; // the unit keeps its clock when asked for an impossible time
    const std::time_t target = mktime(&wanted);
    if (target == static_cast<std::time_t>(-1))
        return;
    FClockOffset = TClock::from_time_t(target) - std::chrono::time_point_cast<std::chrono::seconds>(ANow);
}

TWriteEffects TUnitModel::AfterWrite(uint32_t AAddress, size_t ACount, TClock::time_point ANow) {
    auto covers = [&](uint32_t AAt) { return AAt >= AAddress && AAt - AAddress < ACount; };
    TWriteEffects effects;
    if (covers(StatReset) && FMemory.U8(StatReset) != 0) {
        EraseStatistics();
        FMemory.SetU8(StatReset, 0);
    }
    if (covers(EEWriteConfig) && FMemory.U8(EEWriteConfig) != 0) {
        if (FMemory.U8(TimeSync) != 0)
            ApplyClockSetting(ANow);
        FMemory.SetU8(EEWriteConfig, 0);
        FMemory.SetU8(EEDisableReg, 0);
        effects.StoreConfiguration = true;
        if (FMemory.U8(Reset) != 0) {
            FMemory.SetU8(Reset, 0);
            effects.Restart = true;
        }
    }
    Tick(ANow);
    return effects;
}
