#pragma once
// The unit's energy statistics: today's counters that follow the measured values, the roll
// of a finished day into the week, month and year tables, and the erase.
#include <array>
#include <cstdint>

#include "EnergyProfile.h"
#include "OutputControl.h"
#include "UnitMemory.h"

// What the meters saw during one step; powers in hundredths of a kW.
struct TMeasuredStep {
    std::array<double, PhaseCount> Phase{}; // positive: surplus fed out, negative: consumption
    double Production = 0;
    double Pulse = 0; // the pulse input's meter
    TOutputLoads Loads;
    bool LowTariff = false;
};

class TStatistics {
public:
    explicit TStatistics(TUnitMemory& AMemory) : FMemory(AMemory) {}

    // Picks up today's counters from the memory after a start.
    void Resume();
    void Accumulate(const TMeasuredStep& AStep, double ASeconds);
    // Rolls each day that ended before AToday (a date stamp) into the tables.
    void Follow(uint32_t AToday);
    // Moves today's counters into the tables as the day AEndingDay and starts a new day.
    void RollDay(uint32_t AEndingDay);
    // Everything but the date stamp becomes zero.
    void Erase();

private:
    TUnitMemory& FMemory;
    double FTodayProduction = 0; // hundredths of a kWh, with the fractions the memory cannot hold
    double FTodayInput = 0;
};
