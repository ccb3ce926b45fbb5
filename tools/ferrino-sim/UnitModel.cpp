/*
 * Simulates the unit on top of its byte memory. SetDefaults or Start prepares the memory. Each
 * Tick then reads the unit's clock, which is the computer's clock shifted by FClockOffset, and
 * rolls finished days into the statistics. It then samples the power profile, lets the output
 * control use the surplus, and writes measurements, the pulse counter, phase-check samples and
 * error bits back into memory. AfterWrite reacts to command bytes the host wrote and then ticks.
 */
#include "UnitModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "CivilDate.h"

using namespace DeviceMap;

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;
constexpr double HistoryStep = 900; // seconds per step of a day the unit did not see live
constexpr double TodayStep = 300;
constexpr uint8_t AnnouncedStation = 0x02; // last byte of the MAC an unknown station announces
constexpr uint32_t FlagsFromConfigurator = 0xFF00;

uint32_t SaturatedU32(double AValue) {
    return static_cast<uint32_t>(std::clamp(std::llround(AValue), 0LL, 0xFFFFFFFFLL));
}

// Rounding and clamping stay in double, so out-of-range values saturate instead of overflowing the
// conversion: 3e9 becomes 2147483647.
int32_t SaturatedI32(double AValue) {
    return static_cast<int32_t>(std::clamp<double>(
        std::nearbyint(AValue), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

uint16_t SaturatedU16(double AValue) {
    return static_cast<uint16_t>(std::clamp(std::llround(AValue), 0LL, 65535LL));
}

std::vector<uint8_t> StationAddress(uint8_t ALast) {
    return {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e, 0x6f, ALast};
}

// The devices a station reports over the radio follow from its address: 1 to 4 devices,
// type 1 (SSR) or 0 (relay). The station that announces itself has SSR, relay, SSR.
std::vector<uint8_t> DevicesOf(const std::vector<uint8_t>& AMac) {
    const uint8_t last = AMac.back();
    std::vector<uint8_t> types;
    // Gives last % 4 + 1 devices, each typed by the parity of last + d + 1. A last byte of 0x11
    // (17) gives two devices, of types 0 and 1.
    for (int d = 0; d <= last % 4; ++d)
        types.push_back(static_cast<uint8_t>((last + d + 1) % 2));
    return types;
}

// Phases a pulse input set to count production sees: "Other", L1, L2, L3, L1+L2, L2+L3,
// L1+L3, L1+L2+L3.
int ProductionPhases(uint8_t ASource) {
    // Source 7, the default written by SetDefaults, counts all three phases, so the pulse input
    // sees the whole production. Sources of 8 or more count no phases, and Measure then uses
    // ASample.Other.
    static const int phases[] = {0, 1, 1, 1, 2, 2, 2, 3};
    return ASource < 8 ? phases[ASource] : 0;
}

struct TOutputPreset {
    int Index;
    const char* Name;
    uint8_t Func, Prio;
    int32_t Power, MinPower, EnergyLimit;
    uint32_t ScheduleFlags;
    uint16_t From, To;
};

// A household's loads, so that the regulation has something to do.
const TOutputPreset Presets[] = {
    {0, "Boiler", 1, 1, 200, 0, 500, 0, 480, 960},        // proportional, Tandora guards 5 kWh a day
    {1, "Heater", 2, 3, 150, 30, 0, 2, 17 * 60, 18 * 60}, // PWM, enforced in the evening
    {4, "Pump", 0, 2, 80, 0, 0, 1, 12 * 60, 13 * 60},     // relay, restricted at noon
};

} // namespace

// When StampDate accepts the start date, the unit's clock is set to noon of that day in local
// time; otherwise SetClock is not called.
TUnitModel::TUnitModel(const TUnitSetup& ASetup) : FSetup(ASetup), FProfile(ASetup.Seed) {
    TCivilDate start;
    if (StampDate(FSetup.StartDate, start)) {
        std::tm noon{};
        noon.tm_year = start.Year - 1900;
        noon.tm_mon = start.Month - 1;
        noon.tm_mday = start.Day;
        noon.tm_hour = 12;
        SetClock(noon, TClock::now());
    }
}

// Start repeats this, so identity bytes changed by the host are restored on a restart. at() throws
// unless the version string has characters at positions 0 and 2.
void TUnitModel::WriteIdentity() {
    FMemory.SetU8(FWType, static_cast<uint8_t>(FSetup.FirmwareType));
    FMemory.SetU8(FWVersion, static_cast<uint8_t>(FSetup.FirmwareVersion.at(0)));
    FMemory.SetU8(FWVersion + 1, static_cast<uint8_t>(FSetup.FirmwareVersion.at(2)));
    FMemory.SetU32(SerialNumber, FSetup.SerialNumber);
    FMemory.SetU8(ENCPresent, FSetup.WirelessModule ? 1 : 0);
    FMemory.SetU8(RC, FSetup.RemoteControl ? 1 : 0);
    FMemory.SetU8(RCDevState, FSetup.RemoteControl ? 1 : 0);
}

// Every output first gets the same generic settings, with function 1 for the first four. The
// presets then overwrite outputs 0, 1 and 4, each only in its first schedule.
void TUnitModel::SetOutputDefaults() {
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
            FMemory.SetU16(s + Sched::OnTime, 480);
            FMemory.SetU16(s + Sched::OffTime, 960);
            FMemory.SetI32(s + Sched::Energy, 500);
        }
    }
    for (const auto& preset : Presets) {
        const uint32_t b = Output(preset.Index);
        FMemory.SetText(b + Out::Name, preset.Name, 8);
        FMemory.SetU8(b + Out::Func, preset.Func);
        FMemory.SetU8(b + Out::Prio, preset.Prio);
        FMemory.SetI32(b + Out::Power, preset.Power);
        FMemory.SetI32(b + Out::MaxPower, preset.Power);
        FMemory.SetI32(b + Out::MinPower, preset.MinPower);
        FMemory.SetI32(b + Out::EnergyLimit, preset.EnergyLimit);
        FMemory.SetU8(b + Out::FullPower, preset.EnergyLimit > 0 ? 1 : 0);
        const uint32_t s = Schedule(preset.Index, 0);
        FMemory.SetU32(s + Sched::Flags, preset.ScheduleFlags | FlagsFromConfigurator);
        FMemory.SetU16(s + Sched::OnTime, preset.From);
        FMemory.SetU16(s + Sched::OffTime, preset.To);
    }
}

// Only the names of all slots are cleared here; the addresses keep the zeros written by
// SetDefaults. Known slots get addresses ending in 0x01 for the first and 0x10 + r after it, so
// three stations end in 0x01, 0x11 and 0x12.
void TUnitModel::SetStationDefaults() {
    static const char* const labels[] = {"Garage", "Pool", "Garden", "Attic", "Cellar", "Shed"};
    for (int r = 0; r < StationCount; ++r)
        FMemory.SetText(StationMac(r) + 8, "", StationNameSize);
    const int known = FSetup.WirelessModule ? std::clamp(FSetup.Stations, 0, StationCount) : 0;
    for (int r = 0; r < known; ++r) {
        FMemory.Write(StationMac(r), StationAddress(static_cast<uint8_t>(r == 0 ? 0x01 : 0x10 + r)));
        FMemory.SetText(StationMac(r) + 8, labels[r], StationNameSize);
    }
    if (known > 0) {
        // The first wireless output switches the garage station's second device.
        const uint32_t b = Output(6);
        FMemory.SetText(b + Out::Name, "Charger", 8);
        FMemory.SetU8(b + Out::Prio, 4);
        FMemory.SetI32(b + Out::Power, 110);
        FMemory.SetI32(b + Out::MaxPower, 110);
        FMemory.SetU32(b + Out::Station, 1);
        FMemory.SetU32(b + Out::Device, 2);
    }
    LearnStations();
}

// An all-zero address marks a free slot with no devices. Otherwise the count comes first and the
// types follow at offset 2, padded with zeros up to StationDeviceTypes, so no stale types from a
// longer earlier list remain.
void TUnitModel::LearnStations() {
    for (int r = 0; r < StationCount; ++r) {
        const auto mac = FMemory.Read(StationMac(r), 8);
        const bool empty = std::all_of(mac.begin(), mac.end(), [](uint8_t b) { return b == 0; });
        const auto types = empty ? std::vector<uint8_t>() : DevicesOf(mac);
        FMemory.SetU16(StationDevices(r), static_cast<uint16_t>(types.size()));
        for (int d = 0; d < StationDeviceTypes; ++d)
            FMemory.SetU8(StationDevices(r) + 2 + static_cast<uint32_t>(d),
                          d < static_cast<int>(types.size()) ? types[static_cast<size_t>(d)] : 0);
    }
}

// Zeroes the whole memory first, so every setting not written here is 0. The statistics history is
// estimated up to the current second of the unit's day before Start runs its first tick.
void TUnitModel::SetDefaults(TClock::time_point ANow) {
    FMemory.Fill(0, static_cast<uint32_t>(MemorySize), 0);
    FMemory.SetI32(PowerOffset, -10);
    FMemory.SetI32(TDProductionLimit, 5);
    FMemory.SetI32(DelayTimeTD, 600);
    FMemory.SetU8(TimeZone, 13);
    FMemory.SetU8(UseDST, 1);
    FMemory.SetU8(TDResetHour, 8);
    FMemory.SetI16(Latitude, 50);
    FMemory.SetI16(Longitude, 15);
    FMemory.SetI32(IMul, 1);
    FMemory.SetI32(IDiv, 1);
    FMemory.SetU32(FB1Impulses, 1000);
    FMemory.SetU8(FB1Prod, 7);
    FMemory.SetText(Description, "Ferrino demo", 16);
    SetOutputDefaults();
    SetStationDefaults();
    WriteIdentity();
    const std::tm now = UnitTime(ANow);
    FillStatisticsHistory(DayTimeOf(now, 0));
    Start(ANow);
}

// Clears the command bytes and test flags so that a restart does not carry out a pending command
// again. Clearing FTicked makes the first tick count no elapsed time.
void TUnitModel::Start(TClock::time_point ANow) {
    WriteIdentity();
    LearnStations();
    FStatistics.Resume();
    for (uint32_t address : {EEWriteConfig, EEDisableReg, Reset, StatReset, NewMacFlag})
        FMemory.SetU8(address, 0);
    for (int i = 0; i < OutputCount; ++i)
        FMemory.SetU8(Output(i) + Out::Test, 0);
    FOutputs.Restart();
    FTicked = false;
    Tick(ANow);
}

std::tm TUnitModel::UnitTime(TClock::time_point ANow) const {
    const std::time_t seconds = TClock::to_time_t(ANow + FClockOffset);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

TDayTime TUnitModel::DayTimeOf(const std::tm& ALocal, double AFraction) const {
    TDayTime time;
    time.DayNumber = DayNumber({ALocal.tm_year + 1900, ALocal.tm_mon + 1, ALocal.tm_mday});
    time.DayOfYear = ALocal.tm_yday;
    time.Seconds = ALocal.tm_hour * 3600 + ALocal.tm_min * 60 + ALocal.tm_sec + AFraction;
    // Daylight saving counts only when the unit's UseDST setting is on and the local time is in
    // daylight saving.
    time.Dst = FMemory.U8(UseDST) != 0 && ALocal.tm_isdst > 0;
    return time;
}

void TUnitModel::Tick(TClock::time_point ANow) {
    // The first tick counts zero seconds, and any gap is limited to 0 to 5 seconds. Ticks 12
    // seconds apart therefore count 5, and a computer clock set back adds nothing.
    double elapsed = FTicked ? std::chrono::duration<double>(ANow - FLastTick).count() : 0.0;
    elapsed = std::clamp(elapsed, 0.0, 5.0);
    FLastTick = ANow;
    FTicked = true;
    const auto unitNow = ANow + FClockOffset;
    // The sub-second part keeps the profile time continuous between whole seconds.
    const double fraction =
        std::chrono::duration<double>(unitNow - std::chrono::floor<std::chrono::seconds>(unitNow)).count();
    const std::tm local = UnitTime(ANow);
    const TDayTime time = DayTimeOf(local, fraction);
    UpdateClock(local, time);
    // Follow runs before Accumulate, so after midnight the finished day is rolled first and the
    // new energy lands in the new day.
    FStatistics.Follow(DateStamp({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}));
    const TPowerSample sample = FProfile.At(time);
    // Each phase gets its share of production minus its house load, before the outputs draw
    // anything; the output control decides from this balance.
    std::array<double, PhaseCount> balance{};
    for (int p = 0; p < PhaseCount; ++p)
        balance[static_cast<size_t>(p)] =
            sample.Production / PhaseCount - sample.House[static_cast<size_t>(p)];
    const TOutputLoads loads = FOutputs.Step(FMemory, balance, time, elapsed, sample.Production);
    const TMeasuredStep step = Measure(sample, loads, time);
    ShowMeasurement(step);
    UpdatePulseInput(step.Pulse, elapsed);
    UpdatePhaseCheck(time.Seconds);
    FStatistics.Accumulate(step, elapsed);
    UpdateErrors(time);
}

void TUnitModel::UpdateClock(const std::tm& ANow, const TDayTime& ATime) {
    FMemory.SetU8(Day, static_cast<uint8_t>(ANow.tm_mday));
    FMemory.SetU8(Day + 1, static_cast<uint8_t>(ANow.tm_mon + 1));
    FMemory.SetU16(Day + 2, static_cast<uint16_t>(ANow.tm_year + 1900));
    FMemory.SetU8(Day + 4, static_cast<uint8_t>(ANow.tm_hour));
    FMemory.SetU8(Day + 5, static_cast<uint8_t>(ANow.tm_min));
    FMemory.SetU8(Day + 6, static_cast<uint8_t>(ANow.tm_sec));
    FMemory.SetU8(Day + 7, ATime.Dst ? 1 : 0);
    // Sunrise comes in minutes and is split, so 367 gives hour 6 and minute 7.
    const int sunrise = SunriseMinutes(ATime.DayOfYear, ATime.Dst);
    FMemory.SetU8(SunriseHour, static_cast<uint8_t>(sunrise / 60));
    FMemory.SetU8(SunriseMin, static_cast<uint8_t>(sunrise % 60));
}

TMeasuredStep TUnitModel::Measure(const TPowerSample& ASample, const TOutputLoads& ALoads,
                                  const TDayTime& ATime) const {
    TMeasuredStep step;
    for (int p = 0; p < PhaseCount; ++p) {
        const auto i = static_cast<size_t>(p);
        // What the outputs draw no longer leaves the house; a reversed current direction
        // setting turns the measured sign around.
        const double power = ASample.Production / PhaseCount - ASample.House[i] - ALoads.Phase[i];
        step.Phase[i] = FMemory.U8(IDir1 + static_cast<uint32_t>(p)) != 0 ? -power : power;
    }
    step.Production = ASample.Production;
    const int phases = ProductionPhases(FMemory.U8(FB1Prod));
    // A pulse input set to count production sees its share of the phases: source 4 counts two
    // phases and so two thirds of the production.
    step.Pulse = phases > 0 ? ASample.Production * phases / PhaseCount : ASample.Other;
    step.Loads = ALoads;
    step.LowTariff = LowTariff(ATime.Seconds);
    return step;
}

void TUnitModel::ShowMeasurement(const TMeasuredStep& AStep) {
    // Absurd powers written by hand saturate instead of wrapping.
    int64_t sum = 0;
    for (int p = 0; p < PhaseCount; ++p) {
        const int32_t value = SaturatedI32(AStep.Phase[static_cast<size_t>(p)]);
        FMemory.SetI32(PowerL1 + 4 * static_cast<uint32_t>(p), value);
        sum += value;
    }
    FMemory.SetI32(PowerSum, SaturatedI32(static_cast<double>(sum)));
}

void TUnitModel::UpdatePulseInput(double APower, double AElapsed) {
    FMemory.SetU32(FB1Power, SaturatedU32(APower));
    // APower is in hundredths of a kW, so 300 for 5 seconds adds 300 * 5 / 3600, about 0.42
    // hundredths of a kWh.
    FPulseEnergy += APower * AElapsed / 3600; // hundredths of a kWh
    FMemory.SetU32(FB1Energy, SaturatedU32(FMemory.U32(FB1Origin) + FPulseEnergy));
    // Pulses are kWh times FB1Impulses: 250 hundredths of a kWh with the default 1000 give 2500.
    FMemory.SetU32(FB1Pulses, SaturatedU32(FPulseEnergy / 100 * FMemory.U32(FB1Impulses)));
}

void TUnitModel::UpdatePhaseCheck(double ASeconds) {
    // The selected phase is capped at the last one. The samples form one sine period around 512,
    // whose amplitude grows with the phase and drifts slowly with time; for phase 0 they stay
    // between 172 and 852.
    const int phase = std::min<int>(FMemory.U8(PhaseSel), PhaseCount - 1);
    const double amplitude = 300 + 60 * phase + 40 * std::sin(ASeconds / 5);
    for (int i = 0; i < PhaseCheckSamples; ++i) {
        const double sample = 512 + amplitude * std::sin(TwoPi * i / PhaseCheckSamples + 0.4 * phase);
        FMemory.SetU16(PhaseCheck + 2 * static_cast<uint32_t>(i), SaturatedU16(sample));
    }
}

void TUnitModel::UpdateErrors(const TDayTime& ATime) {
    // Rebuilt from zero on every tick, so a bit clears as soon as its condition ends. A test flag
    // on any output sets the same bit.
    uint32_t errors = 0;
    if (LowTariff(ATime.Seconds))
        errors |= 0x10000;
    if (FOutputs.TandoraActive())
        errors |= 0x20000;
    for (int i = 0; i < OutputCount; ++i) {
        if (FMemory.U8(Output(i) + Out::Test) != 0)
            errors |= 0x40000;
    }
    if (ATime.Dst)
        errors |= 0x80000;
    FMemory.SetU32(Errors, errors);
}

void TUnitModel::EstimateDay(int32_t ADayNumber, double AUntil, double AStep) {
    const int dayOfYear = DayOfYear(CivilDate(ADayNumber));
    // Samples the profile at the middle of each step, with DST off, and the last step is shorter.
    // For example, 1000 seconds in 300-second steps gives lengths 300, 300, 300 and 100, with
    // middles 150, 450, 750 and 950.
    for (double start = 0; start < AUntil; start += AStep) {
        const double length = std::min(AStep, AUntil - start);
        const TDayTime time{ADayNumber, dayOfYear, start + length / 2, false};
        const TPowerSample sample = FProfile.At(time);
        std::array<double, PhaseCount> balance{};
        for (int p = 0; p < PhaseCount; ++p)
            balance[static_cast<size_t>(p)] =
                sample.Production / PhaseCount - sample.House[static_cast<size_t>(p)];
        FStatistics.Accumulate(Measure(sample, TOutputControl::Estimate(FMemory, balance, time), time),
                               length);
    }
}

void TUnitModel::FillStatisticsHistory(const TDayTime& ANow) {
    // Every day since the first of the oldest month in the year table, rolled as the unit
    // would have rolled it, then today up to now.
    FStatistics.Erase();
    // The year table reaches back to the first day of the month eleven months before yesterday's
    // month. A yesterday in March gives month -8, which wraps to April of the year before.
    const TCivilDate yesterday = CivilDate(ANow.DayNumber - 1);
    TCivilDate first{yesterday.Year, yesterday.Month - 11, 1};
    if (first.Month < 1) {
        first.Month += 12;
        --first.Year;
    }
    for (int32_t day = DayNumber(first); day < ANow.DayNumber; ++day) {
        EstimateDay(day, 86400, HistoryStep);
        // Rolling each day in order fills the week, month and year tables as the unit would have,
        // with each first-of-month opening a new year record.
        FStatistics.RollDay(DateStamp(CivilDate(day)));
    }
    EstimateDay(ANow.DayNumber, ANow.Seconds, TodayStep);
    // Set last, so the first Tick's Follow finds today's stamp and rolls nothing again.
    FMemory.SetU32(StatDateStamp, DateStamp(CivilDate(ANow.DayNumber)));
}

void TUnitModel::AnnounceStation() {
    // Not while the last call waits to be taken, and no longer once the station is known.
    const auto mac = StationAddress(AnnouncedStation);
    if (FMemory.U8(NewMacFlag) != 0)
        return;
    for (int r = 0; r < StationCount; ++r) {
        if (FMemory.Read(StationMac(r), 8) == mac)
            return;
    }
    FMemory.Write(NewMac, mac);
    FMemory.SetU8(NewMacFlag, 1);
}

void TUnitModel::SetClock(std::tm AWanted, TClock::time_point ANow) {
    // The value -1 lets mktime decide whether daylight saving applies to the wanted time.
    AWanted.tm_isdst = -1;
    const std::time_t target = mktime(&AWanted);
    if (target == static_cast<std::time_t>(-1))
        return;
    // The offset is taken against ANow cut to whole seconds, so the unit keeps the computer's
    // sub-second part. Wanted 12:00:00 at 09:30:00.7 gives an offset of 2.5 hours, and the unit
    // shows 12:00:00.7.
    FClockOffset = TClock::from_time_t(target) - std::chrono::time_point_cast<std::chrono::seconds>(ANow);
}

void TUnitModel::ApplyClockSetting(TClock::time_point ANow) {
    std::tm wanted{};
    wanted.tm_mday = FMemory.U8(SetDay);
    wanted.tm_mon = FMemory.U8(SetDay + 1) - 1;
    wanted.tm_year = FMemory.U16(SetDay + 2) - 1900;
    wanted.tm_hour = FMemory.U8(SetDay + 4);
    wanted.tm_min = FMemory.U8(SetDay + 5);
    wanted.tm_sec = FMemory.U8(SetDay + 6);
    if (!ValidDate({wanted.tm_year + 1900, wanted.tm_mon + 1, wanted.tm_mday}) || wanted.tm_hour > 23 ||
        wanted.tm_min > 59 || wanted.tm_sec > 59)
        return; // the unit keeps its clock when asked for an impossible time
    SetClock(wanted, ANow);
}

TWriteEffects TUnitModel::AfterWrite(uint32_t AAddress, size_t ACount, TClock::time_point ANow) {
    // True when the written range from AAddress to AAddress + ACount overlaps the range from AFrom
    // to ATo. A 3-byte write starting two bytes before StatReset covers it.
    auto covers = [&](uint32_t AFrom, uint32_t ATo) { return AFrom < AAddress + ACount && AAddress < ATo; };
    TWriteEffects effects;
    if (covers(StatReset, StatReset + 1) && FMemory.U8(StatReset) != 0) {
        FStatistics.Erase();
        FMemory.SetU8(StatReset, 0);
    }
    if (covers(StationMac(0), StationMac(StationCount)))
        LearnStations();
    // The clock setting, the configuration store and the reset are honoured only when
    // EEWriteConfig is nonzero; a nonzero Reset alone does nothing here.
    if (covers(EEWriteConfig, EEWriteConfig + 1) && FMemory.U8(EEWriteConfig) != 0) {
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
    // Ticks at once so the memory shows the effect of the write before the next read.
    Tick(ANow);
    return effects;
}
