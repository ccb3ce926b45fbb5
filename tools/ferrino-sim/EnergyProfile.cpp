/*
 * Synthesises repeatable power readings: solar production by sun path, season and clouds,
 * household load per phase and a cycling heat pump. Randomness per day comes from Hash01 over
 * seed, day number and a salt per quantity, so a seed and day give the same curve each time.
 */
#include "EnergyProfile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

// A well-mixed number in 0 ... 1 from the seed, the day and a salt.
double Hash01(uint32_t ASeed, int32_t ADay, int ASalt) {
    // The day is reinterpreted as unsigned so days before 1970 hash too; the shifts and multiplies
    // spread every input bit over the result.
    uint64_t x = (static_cast<uint64_t>(ASeed) << 32) ^ static_cast<uint32_t>(ADay) ^
                 (static_cast<uint64_t>(static_cast<uint32_t>(ASalt)) * 0x9E3779B97F4A7C15ull);
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    x ^= x >> 33;
    // The top 53 bits over 2^53 give a double in [0, 1).
    return static_cast<double>(x >> 11) / static_cast<double>(1ull << 53);
}

double Season(int ADayOfYear) {
    // 1 at midsummer, 0 at midwinter.
    return 0.5 - 0.5 * std::cos(TwoPi * (ADayOfYear + 10) / 365.0);
}

} // namespace

int SunriseMinutes(int ADayOfYear, bool ADst) {
    // For example, day 355 without DST gives 460 minutes and day 172 about 260.
    return static_cast<int>(6 * 60 + 100 * std::cos(TwoPi * (ADayOfYear + 10) / 365.0)) + (ADst ? 60 : 0);
}

bool LowTariff(double ASeconds) {
    const double hour = ASeconds / 3600;
    return hour >= 22 || hour < 6;
}

double TEnergyProfile::Weather(int32_t ADayNumber, int ASalt) const {
    return Hash01(FSeed, ADayNumber, ASalt);
}

TPowerSample TEnergyProfile::At(const TDayTime& ATime) const {
    TPowerSample sample;
    const double minutes = ATime.Seconds / 60;
    const double rise = SunriseMinutes(ATime.DayOfYear, ATime.Dst);
    const double noon = 12 * 60 + (ATime.Dst ? 60 : 0);
    // Sunset mirrors sunrise about noon: a sunrise at 260 minutes gives a sunset at 1180.
    const double set = 2 * noon - rise;
    if (minutes > rise && minutes < set) {
        // A clear sky gives the sine of the sun's path; clouds of the day take their share.
        const double peak = 150 + 450 * Season(ATime.DayOfYear);
        const double cloudiness = 0.7 * Weather(ATime.DayNumber, 1);
        const double drift =
            0.5 + 0.5 * std::sin(TwoPi * ATime.Seconds / 1300 + TwoPi * Weather(ATime.DayNumber, 2));
        const double flicker =
            0.5 + 0.5 * std::sin(TwoPi * ATime.Seconds / 170 + TwoPi * Weather(ATime.DayNumber, 3));
        // sky stays in 0.3 ... 1, since cloudiness is at most 0.7 and drift and flicker lie in 0
        // ... 1.
        const double sky = 1 - cloudiness * (0.6 * drift + 0.4 * flicker);
        sample.Production = peak * std::sin(std::numbers::pi * (minutes - rise) / (set - rise)) * sky;
    }
    const double hour = ATime.Seconds / 3600;
    const double evening = std::exp(-((hour - 19) / 2) * ((hour - 19) / 2));
    const double busy = 0.5 + Weather(ATime.DayNumber, 4);
    for (int p = 0; p < PhaseCount; ++p) {
        const double appliance = std::max(0.0, std::sin(TwoPi * ATime.Seconds / (420 + 130 * p) + 2.0 * p +
                                                        TwoPi * Weather(ATime.DayNumber, 5)));
        sample.House[p] = 25 + 10 * p + busy * (70 * appliance + 90 * evening) +
                          8 * std::sin(TwoPi * ATime.Seconds / 7 + p);
    }
    // A heat pump that runs in cycles, longer in winter.
    const double cycle = std::sin(TwoPi * ATime.Seconds / 1800 + TwoPi * Weather(ATime.DayNumber, 6));
    // The threshold is -0.2 in midwinter, which keeps the pump on for longer stretches of each
    // cycle, and 0.4 in midsummer, which shortens its runs.
    sample.Other =
        cycle > 0.6 * Season(ATime.DayOfYear) - 0.2 ? 180 + 20 * std::sin(TwoPi * ATime.Seconds / 60) : 5;
    return sample;
}
