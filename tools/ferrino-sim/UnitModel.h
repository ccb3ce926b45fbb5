#pragma once
// What the unit does with its memory: factory defaults, live measurements that follow
// the clock, the control bytes the configurator writes, and the statistics.
#include <chrono>
#include <cstdint>
#include <string>

#include "UnitMemory.h"

struct TUnitIdentity {
    char FirmwareType = 'A';
    std::string FirmwareVersion = "1.0";
    uint32_t SerialNumber = 0;
};

// What a write asks of the unit beyond storing the bytes.
struct TWriteEffects {
    bool StoreConfiguration = false; // the configuration was committed
    bool Restart = false;            // the reset byte was set with the commit
};

class TUnitModel {
public:
    using TClock = std::chrono::system_clock;

    explicit TUnitModel(const TUnitIdentity& AIdentity);

    TUnitMemory& Memory() { return FMemory; }
    const TUnitMemory& Memory() const { return FMemory; }

    void SetDefaults(TClock::time_point ANow);
    // Identity and transient bytes after a start; parameters and statistics stay.
    void Start(TClock::time_point ANow);
    // Advances the live values to ANow.
    void Tick(TClock::time_point ANow);
    TWriteEffects AfterWrite(uint32_t AAddress, size_t ACount, TClock::time_point ANow);
    void EraseStatistics();
    // An unknown wireless station reports its MAC address.
    void AnnounceStation();

private:
    void WriteIdentity();
    void UpdateClock(TClock::time_point ANow);
    void UpdatePowers(double ASeconds);
    void UpdateOutputs(double AElapsed);
    void UpdatePulseInput(double ASeconds, double AElapsed);
    void UpdatePhaseCheck(double ASeconds);
    void UpdateStatistics(double AElapsed);
    void RollStatisticsDay(uint32_t AEndingDay);
    void ApplyClockSetting(TClock::time_point ANow);
    void FillStatisticsHistory();
    static uint32_t DateStamp(const std::tm& ADate);
    std::tm UnitTime(TClock::time_point ANow) const;

    TUnitIdentity FIdentity;
    TUnitMemory FMemory;
    TClock::duration FClockOffset{}; // set by a clock synchronisation
    TClock::time_point FLastTick{};
    bool FTicked = false;
    double FPulseEnergy = 0;     // hundredths of a kWh since start, fractional
    double FTodayProduction = 0; // hundredths of a kWh, fractional
    double FTodayInput = 0;
};
