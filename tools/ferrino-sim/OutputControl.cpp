/*
 * Simulates the unit's output regulation on its register memory. Step runs each live tick in a
 * fixed order. StepTandora updates the Tandora countdown and the energy resets. Conditions reads
 * each output's test flag, schedules and reachability. Allocate sorts the outputs by Rank and lets
 * each draw from its phase's pool or from one summed pool, in that order. Step then writes the
 * states, powers and energies back to memory. Estimate reuses Conditions and Allocate without
 * relay state or Tandora, and writes nothing.
 */
#include "OutputControl.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace DeviceMap;

namespace {

constexpr int32_t MinEnergyLimit = 50; // hundredths of a kWh; below it an output has no Tandora
constexpr int FullExcitation = 100;
constexpr int NotRegulated = 1000; // rank of an output without priority

// Minute m lies in the window from AOn to AOff (across midnight when AOff is earlier).
bool InWindow(int AOn, int AOff, int AMinute) {
    constexpr int Day = 24 * 60;
    // Minutes at or beyond 1440 and empty windows never apply; a window from 1320 to 360 covers
    // 22:00 to 06:00 across midnight.
    if (AOn >= Day || AOff >= Day || AOn == AOff)
        return false;
    return AOn < AOff ? AMinute >= AOn && AMinute < AOff : AMinute >= AOn || AMinute < AOff;
}

double SuppliedEnergy(const TUnitMemory& AMemory, int AOutput) {
    // The stored energy is an integer scaled by EnergyMultiplier; dividing puts it on the scale of
    // the schedule and Tandora energy limits it is compared with.
    return AMemory.I32(Output(AOutput) + Out::ActEnergy) / static_cast<double>(EnergyMultiplier);
}

// A wireless output switches only through a known station that has the chosen device.
bool Reachable(const TUnitMemory& AMemory, int AOutput) {
    // Outputs 0 to 5 always count as reachable; the others also need ENCPresent set.
    if (AOutput < 6)
        return true;
    if (AMemory.U8(ENCPresent) == 0)
        return false;
    const uint32_t b = Output(AOutput);
    const uint32_t station = AMemory.U32(b + Out::Station);
    // Station numbers count from 1, so 0 means no station; a station row whose MAC is all zero
    // bytes counts as unset.
    if (station < 1 || station > static_cast<uint32_t>(StationCount))
        return false;
    const int row = static_cast<int>(station) - 1;
    const auto mac = AMemory.Read(StationMac(row), 8);
    if (std::all_of(mac.begin(), mac.end(), [](uint8_t b) { return b == 0; }))
        return false;
    const uint32_t chosen = AMemory.U32(b + Out::Device);
    // Device choices 0 and 1 both select the station's first device, and the index must be below
    // the station's device count.
    const uint32_t device = chosen == 0 ? 0 : chosen - 1; // choice 0 is the station's first device
    return device < AMemory.U16(StationDevices(row));
}

// What the output's share of the pool makes of it, in per cent of its connected power.
int Excitation(const TUnitMemory& AMemory, int AOutput, double AAvailable, double APower) {
    const uint32_t b = Output(AOutput);
    const int function = AMemory.U8(b + Out::Func);
    // Function 0 is on or off: it runs at full only when the pool covers the whole connected
    // power, so 150 available against 200 gives 0.
    if (function == 0)
        return AAvailable >= APower ? FullExcitation : 0;
    // The other functions follow the pool up to the maximal power, which is clamped to 1 through
    // the connected power; functions 2 and above stay off below the minimal power. For power 200
    // and maximum 150, 120 available gives 60 per cent and 180 available gives 75.
    const double maximal = std::clamp<double>(AMemory.I32(b + Out::MaxPower), 1, APower);
    if (function >= 2 && AAvailable < AMemory.I32(b + Out::MinPower))
        return 0;
    return static_cast<int>(std::clamp(std::min(AAvailable, maximal) * 100 / APower, 0.0, 100.0));
}

// A relay switches over once the reason to do so has held for its on- or off-delay.
int RelayExcitation(const TUnitMemory& AMemory, int AOutput, double AAvailable, double APower, bool& AOn,
                    double& AHeld, double ASeconds) {
    const uint32_t b = Output(AOutput);
    // This is a hysteresis: a relay that is on stays wanted down to 80 per cent of its power,
    // while one that is off needs the full power. With power 200, 180 available keeps the relay on
    // but does not switch it on.
    const bool wanted = AOn ? AAvailable >= 0.8 * APower : AAvailable >= APower;
    if (wanted == AOn) {
        AHeld = 0;
    } else {
        AHeld += ASeconds;
        // The off-delay applies while the relay is on and the on-delay while it is off, and a
        // negative delay acts as zero. Held resets whenever the wish matches the state, so only an
        // unbroken span counts.
        const int32_t delay = AMemory.I32(b + (AOn ? Out::TimeOff : Out::TimeOn));
        if (AHeld >= std::max(0, delay)) {
            AOn = wanted;
            AHeld = 0;
        }
    }
    return AOn ? FullExcitation : 0;
}

} // namespace

TOutputControl::TAllConditions TOutputControl::Conditions(const TUnitMemory& AMemory, const TDayTime& ATime,
                                                          bool ATandora) {
    TAllConditions all;
    // Whole minutes since midnight decide the schedule windows.
    const int minute = static_cast<int>(ATime.Seconds / 60);
    const bool lowTariff = LowTariff(ATime.Seconds);
    for (int i = 0; i < OutputCount; ++i) {
        const uint32_t b = Output(i);
        auto& c = all[static_cast<size_t>(i)];
        c.Test = AMemory.U8(b + Out::Test) != 0;
        c.Reachable = Reachable(AMemory, i);
        for (int t = 0; t < 2; ++t) {
            const uint32_t s = Schedule(i, t);
            const uint32_t flags = AMemory.U32(s + Sched::Flags);
            // The low four flag bits give the mode: 0 is none, 1 restricts, and 2 or more
            // enforces. Flag 16 limits the schedule to low tariff, and flag 32 ends enforcement
            // once the output's supplied energy reaches the schedule's energy.
            const uint32_t mode = std::min<uint32_t>(flags & 15, 2);
            const bool applies =
                mode != 0 && ((flags & 16) == 0 || lowTariff) &&
                InWindow(AMemory.U16(s + Sched::OnTime), AMemory.U16(s + Sched::OffTime), minute);
            if (!applies)
                continue;
            if (mode == 1)
                c.Restricted = true;
            else if ((flags & 32) == 0 || SuppliedEnergy(AMemory, i) < AMemory.I32(s + Sched::Energy))
                c.Enforced = true;
        }
        const int32_t limit = AMemory.I32(b + Out::EnergyLimit);
        // Tandora applies to an output only while Tandora is active, its limit is at least
        // MinEnergyLimit, and it has supplied less than that limit.
        c.Tandora = ATandora && limit >= MinEnergyLimit && SuppliedEnergy(AMemory, i) < limit;
    }
    return all;
}

int TOutputControl::Rank(const TUnitMemory& AMemory, const TConditions& AConditions, int AOutput) {
    // Tests first, then what schedules and Tandora force, then the priorities; priority 0 is
    // not regulated.
    if (AConditions.Test)
        return 0;
    if (AConditions.Enforced || AConditions.Tandora)
        return 1;
    const int prio = AMemory.U8(Output(AOutput) + Out::Prio);
    // Priority p ranks at p+1, so priority 1 (rank 2) is served after enforced outputs (rank 1)
    // and tests (rank 0).
    return prio == 0 ? NotRegulated : 1 + prio;
}

int TOutputControl::Decide(const TUnitMemory& AMemory, int AOutput, const TConditions& AConditions,
                           bool AHalted, double AAvailable, TRelay* ARelay, double ASeconds) {
    const uint32_t b = Output(AOutput);
    // A power of 0 or less counts as 1, which keeps the divisions below finite.
    const double power = std::max(1, AMemory.I32(b + Out::Power));
    // The checks run in order of precedence. An unreachable output is off even under test; a test
    // overrides a halt; a halt stops schedules, Tandora and regulation.
    if (!AConditions.Reachable)
        return 0;
    if (AConditions.Test)
        return FullExcitation;
    if (AHalted)
        return 0;
    if (AConditions.Enforced)
        return FullExcitation;
    if (AConditions.Tandora) {
        if (AMemory.U8(b + Out::FullPower) != 0 || AMemory.U8(b + Out::Func) == 0)
            return FullExcitation;
        // Tandora without full power runs an output at its maximal power, so a maximum of 150
        // against a power of 200 gives 75 per cent.
        return static_cast<int>(std::clamp(AMemory.I32(b + Out::MaxPower) * 100.0 / power, 0.0, 100.0));
    }
    if (AConditions.Restricted || Rank(AMemory, AConditions, AOutput) == NotRegulated)
        return 0;
    // A negative pool, left after higher-ranked outputs drew more than there was, counts as
    // nothing left.
    const double available = std::max(0.0, AAvailable);
    // Only live steps pass relay state; without it, on-off outputs go through Excitation and
    // switch without delays.
    if (ARelay && AMemory.U8(b + Out::Func) == 0)
        return RelayExcitation(AMemory, AOutput, available, power, ARelay->On, ARelay->Held, ASeconds);
    return Excitation(AMemory, AOutput, available, power);
}

TOutputLoads TOutputControl::Allocate(const TUnitMemory& AMemory,
                                      const std::array<double, PhaseCount>& ABalance,
                                      const TAllConditions& AConditions, TRelay* ARelays, double ASeconds) {
    // "Sum of all phases" shares one pool; otherwise each output draws on its own phase.
    const bool summed = AMemory.U8(RegSetup) != 0;
    // The offset is spread evenly over the phases: an offset of 30 adds 10 to each phase's pool.
    const double offset = AMemory.I32(PowerOffset);
    std::array<double, PhaseCount> pool{};
    for (int p = 0; p < PhaseCount; ++p)
        pool[static_cast<size_t>(p)] = ABalance[static_cast<size_t>(p)] + offset / PhaseCount;
    double shared = std::accumulate(pool.begin(), pool.end(), 0.0);

    std::array<int, OutputCount> order{};
    std::iota(order.begin(), order.end(), 0);
    // Within a rank, stable_sort keeps the output number as the tie-breaker, so equal priorities
    // are served lowest index first.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return Rank(AMemory, AConditions[static_cast<size_t>(a)], a) <
               Rank(AMemory, AConditions[static_cast<size_t>(b)], b);
    });
    // While the configurator writes, the unit regulates nothing; only tests keep running.
    const bool halted = AMemory.U8(EEDisableReg) != 0;
    TOutputLoads loads;
    for (int i : order) {
        const uint32_t b = Output(i);
        // Phase numbers above 2 fall back to the last phase.
        const int phase = std::min<int>(AMemory.U8(b + Out::Phase), PhaseCount - 1);
        // Because this is a reference, each output's draw reduces what the next output in rank
        // order sees.
        double& available = summed ? shared : pool[static_cast<size_t>(phase)];
        const int excitation = Decide(AMemory, i, AConditions[static_cast<size_t>(i)], halted, available,
                                      ARelays ? &ARelays[i] : nullptr, ASeconds);
        // The draw is the connected power scaled by the excitation: 200 at 60 per cent draws 120.
        const double actual = std::max(1, AMemory.I32(b + Out::Power)) * (excitation / 100.0);
        available -= actual;
        loads.Output[static_cast<size_t>(i)] = actual;
        loads.Phase[static_cast<size_t>(phase)] += actual;
    }
    return loads;
}

void TOutputControl::StepTandora(TUnitMemory& AMemory, const TDayTime& ATime, double ASeconds,
                                 double AProduction) {
    const int32_t delay = AMemory.I32(DelayTimeTD);
    const double minute = ATime.Seconds / 60;
    // The assumed energies start again at sunrise or at the fixed reset time.
    const double reset = AMemory.U8(TDResetType) == 0
                             ? SunriseMinutes(ATime.DayOfYear, ATime.Dst)
                             : AMemory.U8(TDResetHour) * 60.0 + AMemory.U8(TDResetMin);
    // A reset counts as crossed when it lies between the previous call's minute and this one, also
    // across midnight: previous 1430, now 5, reset at 2 is crossed. The first call after Restart
    // never crosses, because FLastMinute is -1.
    const bool crossed = FLastMinute >= 0 && (FLastMinute < minute ? FLastMinute < reset && reset <= minute
                                                                   : reset <= minute || reset > FLastMinute);
    FLastMinute = minute;
    if (crossed) {
        for (int i = 0; i < OutputCount; ++i)
            AMemory.SetI32(Output(i) + Out::ActEnergy, 0);
        // A reset zeroes every output's supplied energy and restarts the wait from the full delay.
        FTandoraWait = delay;
    }
    // A shorter delay written meanwhile counts from now on.
    if (FTandoraWait < 0 || FTandoraWait > delay || AProduction >= AMemory.I32(TDProductionLimit))
        FTandoraWait = delay;
    else
        FTandoraWait = std::max(0.0, FTandoraWait - ASeconds);
    // Production at or above TDProductionLimit keeps refilling the wait, so Tandora takes over
    // only after a full delay of lower production; a delay of 0 or less keeps Tandora off.
    FTandoraActive = delay > 0 && FTandoraWait <= 0;
    // TimeTD shows the remaining wait rounded up to whole seconds.
    AMemory.SetI32(TimeTD, static_cast<int32_t>(std::ceil(std::max(0.0, FTandoraWait))));
}

TOutputLoads TOutputControl::Step(TUnitMemory& AMemory, const std::array<double, PhaseCount>& ABalance,
                                  const TDayTime& ATime, double ASeconds, double AProduction) {
    // Tandora is updated first, so its state and any energy reset feed this step's conditions.
    StepTandora(AMemory, ATime, ASeconds, AProduction);
    const auto conditions = Conditions(AMemory, ATime, FTandoraActive);
    const auto loads = Allocate(AMemory, ABalance, conditions, FRelays.data(), ASeconds);
    for (int i = 0; i < OutputCount; ++i) {
        const uint32_t b = Output(i);
        const auto& c = conditions[static_cast<size_t>(i)];
        const double actual = loads.Output[static_cast<size_t>(i)];
        const double power = std::max(1, AMemory.I32(b + Out::Power));
        // Active is the per cent of the connected power actually drawn.
        AMemory.SetU8(b + Out::Active, static_cast<uint8_t>(std::lround(actual * 100 / power)));
        AMemory.SetI32(b + Out::ActPower, static_cast<int32_t>(std::lround(actual)));
        AMemory.SetU8(b + Out::TD, c.Tandora && actual > 0 ? 1 : 0);
        AMemory.SetU8(b + Out::Enforced, c.Enforced ? 1 : 0);
        // Restricted is reported only while no enforcement overrides it.
        AMemory.SetU8(b + Out::Restricted, c.Restricted && !c.Enforced ? 1 : 0);
        // Hundredths of a kW times seconds: 1/3600 of a hundredth kWh.
        const int64_t energy = AMemory.I32(b + Out::ActEnergy) + std::llround(actual * ASeconds);
        // The energy saturates at INT32_MAX instead of overflowing.
        AMemory.SetI32(b + Out::ActEnergy, static_cast<int32_t>(std::min<int64_t>(energy, INT32_MAX)));
    }
    return loads;
}

TOutputLoads TOutputControl::Estimate(const TUnitMemory& AMemory,
                                      const std::array<double, PhaseCount>& ABalance, const TDayTime& ATime) {
    // Without Tandora, relays or elapsed time, the result depends only on memory, balance and
    // time.
    return Allocate(AMemory, ABalance, Conditions(AMemory, ATime, false), nullptr, 0);
}

void TOutputControl::Restart() {
    // Every relay goes back to off with no held time, and Tandora and the reset tracking are
    // marked as not started.
    FRelays = {};
    FTandoraWait = -1;
    FTandoraActive = false;
    FLastMinute = -1;
}
