#pragma once
// The unit's twelve outputs: who may switch them (a test, the time schedules, Tandora, the
// surplus regulation by priority), how far (a relay on or off after its delays, proportional
// and PWM outputs up to their maximal power), and what each reports back: its state bytes,
// assumed load power and assumed supplied energy.
#include <array>
#include <cstdint>

#include "EnergyProfile.h"
#include "UnitMemory.h"

// Powers in hundredths of a kW.
struct TOutputLoads {
    std::array<double, DeviceMap::OutputCount> Output{};
    std::array<double, PhaseCount> Phase{};
};

class TOutputControl {
public:
    // One live step of ASeconds: ABalance is each phase's production minus the house's load.
    TOutputLoads Step(TUnitMemory& AMemory, const std::array<double, PhaseCount>& ABalance,
                      const TDayTime& ATime, double ASeconds, double AProduction);
    // The same share-out without relay delays and Tandora, for days the unit did not see live.
    static TOutputLoads Estimate(const TUnitMemory& AMemory, const std::array<double, PhaseCount>& ABalance,
                                 const TDayTime& ATime);
    bool TandoraActive() const { return FTandoraActive; }
    // Relays off, Tandora waits from the start again.
    void Restart();

private:
    struct TRelay {
        bool On = false;
        double Held = 0; // seconds the condition to switch over has held
    };
    struct TConditions {
        bool Test = false, Enforced = false, Restricted = false, Tandora = false, Reachable = true;
    };
    using TAllConditions = std::array<TConditions, DeviceMap::OutputCount>;

    static int Rank(const TUnitMemory& AMemory, const TConditions& AConditions, int AOutput);
    // Per cent of its connected power the output runs at.
    static int Decide(const TUnitMemory& AMemory, int AOutput, const TConditions& AConditions, bool AHalted,
                      double AAvailable, TRelay* ARelay, double ASeconds);
    static TAllConditions Conditions(const TUnitMemory& AMemory, const TDayTime& ATime, bool ATandora);
    static TOutputLoads Allocate(const TUnitMemory& AMemory, const std::array<double, PhaseCount>& ABalance,
                                 const TAllConditions& AConditions, TRelay* ARelays, double ASeconds);
    void StepTandora(TUnitMemory& AMemory, const TDayTime& ATime, double ASeconds, double AProduction);

    std::array<TRelay, DeviceMap::OutputCount> FRelays{};
    double FTandoraWait = -1; // seconds until Tandora takes over; below 0: not started
    bool FTandoraActive = false;
    double FLastMinute = -1;
};
