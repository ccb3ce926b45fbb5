#pragma once
// Addresses of the unit's memory the simulator tests look at: the simulator's own map (which a
// test of the configurator compares with its variable map) and the statistics records.
#include <cstdint>

#include "../../tools/ferrino-sim/DeviceMap.h"
#include "SimHarness.h"

namespace UnitMap {

using namespace DeviceMap;
constexpr uint32_t Clock = Day, SetClock = SetDay;

// Statistics: fields surplus, consumption high and low tariff, production; phase 3 is the sum.
constexpr uint32_t StatBytes = StatDateStamp + 4 - StatFirst;
constexpr uint32_t DayPhase(int APhase, int AField) {
    return 2304 + 16 * static_cast<uint32_t>(APhase) + 4 * static_cast<uint32_t>(AField);
}
constexpr uint32_t DayOutput(int AOutput) {
    return 2368 + 4 * static_cast<uint32_t>(AOutput);
}
constexpr uint32_t DayInput = 2420;
constexpr uint32_t Week(int ADay, int APhase, int AField) {
    return 2424 + 34 * static_cast<uint32_t>(ADay) + 8 * static_cast<uint32_t>(APhase) +
           2 * static_cast<uint32_t>(AField);
}
constexpr uint32_t WeekOutput(int ADay, int AOutput) {
    return 3104 + 24 * static_cast<uint32_t>(ADay) + 2 * static_cast<uint32_t>(AOutput);
}
constexpr uint32_t Month(int ADay, int AField) {
    return 2664 + 8 * static_cast<uint32_t>(ADay) + 2 * static_cast<uint32_t>(AField);
}
constexpr uint32_t Year(int AMonth, int AField) {
    return 2912 + 16 * static_cast<uint32_t>(AMonth) + 4 * static_cast<uint32_t>(AField);
}
constexpr uint32_t Stamp(int AYear, int AMonth, int ADay) {
    return static_cast<uint32_t>(AYear) * 65536u + static_cast<uint32_t>(AMonth) * 256u +
           static_cast<uint32_t>(ADay);
}

} // namespace UnitMap

// The configurator's configuration write: regulation off, the bytes, commit.
void CommitConfiguration(TSimLine& ALine, const std::vector<std::pair<uint32_t, TBytes>>& AWrites);
// Sets the unit's clock as the configurator does (time synchronisation with the commit).
void SetUnitClock(TSimLine& ALine, int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond);
TMemoryView ReadStatistics(TSimLine& ALine);
