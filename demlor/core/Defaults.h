/*
 * Holds the configurator's default values and edit-field limits as compile-time constants.
 * KFieldLimits ties some of these limits to item idents, and the device map consults it by exact
 * ident when it creates each item. Any item whose ident is not listed is bounded by its data type
 * instead.
 */
#pragma once
// Default values and limits of the configurator's fields, in raw item units (hundredths of kW
// or kWh for power and energy).
#include <cstdint>

namespace Defaults {

// In these units, a power of 50 means 0.50 kW.
inline constexpr int64_t FDefPower = 50;
inline constexpr int64_t FDefMinPower = 4;
inline constexpr int64_t FDefMaxPower = 2000;
inline constexpr int64_t FDefMinMaximalPower = 1;
inline constexpr int64_t FDefMinEnergy = 50;
inline constexpr int64_t FDefMaxEnergy = 12000;
inline constexpr int64_t FDefTDProductionLimit = 5;
inline constexpr int64_t FDefTDProductionLimitMin = 1;
inline constexpr int64_t FDefTDProductionLimitMax = 500;
inline constexpr int64_t FDefPowerOffset = -10;
inline constexpr int64_t FDefPowerOffsetMin = -8000;
inline constexpr int64_t FDefPowerOffsetMax = 1000;
inline constexpr int64_t FDefFBOriginMin = 0;
inline constexpr int64_t FDefFBOriginMax = 100000000;
inline constexpr int64_t FDefFBImpulses = 1000;
inline constexpr int64_t FDefFBImpulsesMin = 10;
inline constexpr int64_t FDefFBImpulsesMax = 100000;
inline constexpr int64_t FDefTDResetHour = 8;
inline constexpr int64_t FDefTDResetMin = 0;
// The reset time as minutes of the day: 60 × 8 + 0 = 480, that is 8:00.
inline constexpr int FDefTDResetMinutes = static_cast<int>(60 * FDefTDResetHour + FDefTDResetMin);
inline constexpr double FEnergyMultiplier = 3600;

inline constexpr int64_t DelayTimeTDMin = 60, DelayTimeTDMax = 10800;
inline constexpr int64_t CTRatioMin = 1, CTRatioMax = 10000;
inline constexpr int64_t LatitudeMin = -80, LatitudeMax = 80;
inline constexpr int64_t LongitudeMin = -180, LongitudeMax = 180;

} // namespace Defaults

// Both bounds are inclusive when SetRaw clamps, so a default TLimits of {0,0} would pin every
// value to 0.
struct TLimits {
    int64_t Min = 0;
    int64_t Max = 0;
};

// Limits of the item an edit field shows; items without such a field are bounded by their type.
struct TFieldLimits {
    const char* Ident;
    TLimits Limits;
};

// Idents are compared exactly and case-sensitively with the name an item is created with, so only
// a name equal to it takes effect.
inline constexpr TFieldLimits KFieldLimits[] = {
    {"TDProductionLimit", {Defaults::FDefTDProductionLimitMin, Defaults::FDefTDProductionLimitMax}},
    {"PowerOffset", {Defaults::FDefPowerOffsetMin, Defaults::FDefPowerOffsetMax}},
    {"FB1Origin", {Defaults::FDefFBOriginMin, Defaults::FDefFBOriginMax}},
    {"DelayTimeTD", {Defaults::DelayTimeTDMin, Defaults::DelayTimeTDMax}},
    {"FB1Impulses", {Defaults::FDefFBImpulsesMin, Defaults::FDefFBImpulsesMax}},
    {"IMul", {Defaults::CTRatioMin, Defaults::CTRatioMax}},
    {"IDiv", {Defaults::CTRatioMin, Defaults::CTRatioMax}},
    {"Latitude", {Defaults::LatitudeMin, Defaults::LatitudeMax}},
    {"Longitude", {Defaults::LongitudeMin, Defaults::LongitudeMax}},
};
