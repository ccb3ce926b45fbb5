/*
 * Helpers that drive the simulated unit over a TSimLine the way the configurator does. Each
 * configuration write is wrapped: a regulation-off byte first, then the writes, then a commit
 * byte. The clock setter builds on that. One read covers the whole statistics range.
 */
#include "SimUnitMap.h"

#include <gtest/gtest.h>

void CommitConfiguration(TSimLine& ALine, const std::vector<std::pair<uint32_t, TBytes>>& AWrites) {
    ASSERT_TRUE(ALine.Write(UnitMap::EEDisableReg, {1}));
    for (const auto& [address, bytes] : AWrites)
        ASSERT_TRUE(ALine.Write(address, bytes)) << address;
    ASSERT_TRUE(ALine.Write(UnitMap::EEWriteConfig, {1}));
}

void SetUnitClock(TSimLine& ALine, int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond) {
    // The clock is day, month, 16-bit year, hour, minute and second; for 2018-07-01 23:59:58 that
    // is 1, 7, 0xE2, 0x07, 23, 59, 58.
    TBytes clock{static_cast<uint8_t>(ADay), static_cast<uint8_t>(AMonth)};
    const TBytes year = Le16(static_cast<uint16_t>(AYear));
    clock.insert(clock.end(), year.begin(), year.end());
    clock.insert(clock.end(),
                 {static_cast<uint8_t>(AHour), static_cast<uint8_t>(AMinute), static_cast<uint8_t>(ASecond)});
    CommitConfiguration(ALine, {{UnitMap::SetClock, clock}, {UnitMap::TimeSync, {1}}});
}

TMemoryView ReadStatistics(TSimLine& ALine) {
    return {UnitMap::StatFirst, ALine.ReadRange(UnitMap::StatFirst, UnitMap::StatBytes)};
}
