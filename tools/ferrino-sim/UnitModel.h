#pragma once
// What the unit does with its memory: factory defaults, live measurements that follow
// the clock, the outputs, the control bytes the configurator writes, the wireless stations
// and the statistics.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

#include "EnergyProfile.h"
#include "OutputControl.h"
#include "Statistics.h"
#include "UnitMemory.h"

// The unit as it was built and the day it starts on.
struct TUnitSetup {
    char FirmwareType = 'A';
    std::string FirmwareVersion = "1.0";
    uint32_t SerialNumber = 0;
    bool WirelessModule = true;
    int Stations = 2;           // known to a fresh unit's wireless table
    bool RemoteControl = false; // a remote-control module is fitted and linked
    uint32_t Seed = 1;          // weather, loads and the history of a fresh unit
    uint32_t StartDate = 0;     // date stamp the clock starts on at noon; 0: the computer's date
};

// What a write asks of the unit beyond storing the bytes.
struct TWriteEffects {
    bool StoreConfiguration = false; // the configuration was committed
    bool Restart = false;            // the reset byte was set with the commit
};

class TUnitModel {
public:
    using TClock = std::chrono::system_clock;

    explicit TUnitModel(const TUnitSetup& ASetup);
    TUnitModel(const TUnitModel&) = delete;
    TUnitModel& operator=(const TUnitModel&) = delete;

    TUnitMemory& Memory() { return FMemory; }
    const TUnitMemory& Memory() const { return FMemory; }

    // Factory memory with a year of statistics behind it.
    void SetDefaults(TClock::time_point ANow);
    // Identity and transient bytes after a start; parameters and statistics stay.
    void Start(TClock::time_point ANow);
    // Advances the live values to ANow.
    void Tick(TClock::time_point ANow);
    TWriteEffects AfterWrite(uint32_t AAddress, size_t ACount, TClock::time_point ANow);
    // An unknown wireless station reports its MAC address (again, while it is not in the table).
    void AnnounceStation();

private:
    void WriteIdentity();
    void SetStationDefaults();
    void LearnStations();
    void SetOutputDefaults();
    void UpdateClock(const std::tm& ANow, const TDayTime& ATime);
    TMeasuredStep Measure(const TPowerSample& ASample, const TOutputLoads& ALoads,
                          const TDayTime& ATime) const;
    void ShowMeasurement(const TMeasuredStep& AStep);
    void UpdatePulseInput(double APower, double AElapsed);
    void UpdatePhaseCheck(double ASeconds);
    void UpdateErrors(const TDayTime& ATime);
    void EstimateDay(int32_t ADayNumber, double AUntil, double AStep);
    void FillStatisticsHistory(const TDayTime& ANow);
    void ApplyClockSetting(TClock::time_point ANow);
    void SetClock(std::tm AWanted, TClock::time_point ANow);
    std::tm UnitTime(TClock::time_point ANow) const;
    TDayTime DayTimeOf(const std::tm& ALocal, double AFraction) const;

    TUnitSetup FSetup;
    TUnitMemory FMemory;
    TEnergyProfile FProfile;
    TOutputControl FOutputs;
    TStatistics FStatistics{FMemory};
    TClock::duration FClockOffset{}; // set by a clock synchronisation or the start date
    TClock::time_point FLastTick{};
    bool FTicked = false;
    double FPulseEnergy = 0; // hundredths of a kWh since start, fractional
};
