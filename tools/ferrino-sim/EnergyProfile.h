#pragma once
// What the unit's meters see before its outputs switch anything: solar production that
// follows the sun and the weather of the day, the house's load on each phase, and the
// device on the pulse input when that does not count production. Powers in hundredths of
// a kW. The same seed and date always give the same day.
#include <array>
#include <cstdint>

constexpr int PhaseCount = 3;

// A moment of the unit's local time.
struct TDayTime {
    int32_t DayNumber = 0; // days since 1 January 1970
    int DayOfYear = 0;     // 0 ... 365
    double Seconds = 0;    // since midnight
    bool Dst = false;
};

struct TPowerSample {
    double Production = 0;
    std::array<double, PhaseCount> House{};
    double Other = 0; // the pulse input's own device
};

// Minutes after midnight of sunrise: early in summer, late in winter.
int SunriseMinutes(int ADayOfYear, bool ADst);
bool LowTariff(double ASeconds);

class TEnergyProfile {
public:
    explicit TEnergyProfile(uint32_t ASeed) : FSeed(ASeed) {}
    TPowerSample At(const TDayTime& ATime) const;

private:
    double Weather(int32_t ADayNumber, int ASalt) const;
    uint32_t FSeed;
};
