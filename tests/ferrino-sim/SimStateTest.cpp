// The unit's memory over time: live measurements, the configuration commit with its
// reset byte, the statistics erase and the state file.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fstream>

#include "SimUnitMap.h"

namespace {

// Unit memory addresses used only by this file.
constexpr uint32_t PowerL1 = 64, PowerSum = 120, Clock = 240;
constexpr uint32_t EEWriteConfig = 21, EEDisableReg = 23, ResetByte = 328, StatReset = 335;
constexpr uint32_t Description = 368, StatDateStamp = 3272, StatWeek = 2424, StatYear = 2912;

TEST(SimState, PhasePowersChangeOverTimeAndAddUp) {
    TSimProcess sim({});
    TSimLine line(sim.SlavePath());
    std::vector<int32_t> first;
    // The three phase powers sit 4 bytes apart, at 64, 68 and 72.
    for (uint32_t p = 0; p < 3; ++p)
        first.push_back(line.ReadI32(PowerL1 + 4 * p));
    // Waiting for L1 to change proves that the measurements are live and not fixed values.
    ASSERT_TRUE(Eventually([&] { return line.ReadI32(PowerL1) != first[0]; }));
    // All three phases come from one read, so they agree with each other. The sum comes from a
    // second request, hence the tolerance of 200 below.
    const auto powers = line.Read(PowerL1, 12);
    const int32_t sum = line.ReadI32(PowerSum);
    ASSERT_TRUE(powers);
    int32_t total = 0;
    bool changed = false;
    for (uint32_t p = 0; p < 3; ++p) {
        const int32_t value =
            static_cast<int32_t>((*powers)[4 * p] | ((*powers)[4 * p + 1] << 8) |
                                 ((*powers)[4 * p + 2] << 16) | ((*powers)[4 * p + 3] << 24));
        // The ±1000 bound stands for 10 kW, as the message says.
        EXPECT_GT(value, -1000) << "plausible: within 10 kW";
        EXPECT_LT(value, 1000);
        changed = changed || value != first[p];
        total += value;
    }
    EXPECT_TRUE(changed);
    EXPECT_NEAR(sum, total, 200) << "the sum follows the phases";
}

TEST(SimState, ClockRunsFromTheHostClock) {
    TSimProcess sim({});
    TSimLine line(sim.SlavePath());
    // The 8 clock bytes are day, month, a little-endian 2-byte year, then hour and minute.
    const auto clock = line.Read(Clock, 8);
    ASSERT_TRUE(clock);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ((*clock)[0], local.tm_mday);
    EXPECT_EQ((*clock)[1], local.tm_mon + 1);
    EXPECT_EQ((*clock)[2] | ((*clock)[3] << 8), local.tm_year + 1900);
    const int unitMinutes = (*clock)[4] * 60 + (*clock)[5];
    const int hostMinutes = local.tm_hour * 60 + local.tm_min;
    // Taking the difference modulo 1439 lets a midnight crossing pass. For example, unit 23:59 and
    // host 0:00 give 1439 % 1439 = 0.
    EXPECT_LE(std::abs(unitMinutes - hostMinutes) % (24 * 60 - 1), 1);
    // The stamp is year * 65536 + month * 256 + day. For 2018-06-13 that is 132251648 + 1536 + 13
    // = 132253197.
    const uint32_t stamp = static_cast<uint32_t>(line.ReadI32(StatDateStamp));
    EXPECT_EQ(stamp, static_cast<uint32_t>((local.tm_year + 1900) * 65536 + (local.tm_mon + 1) * 256 +
                                           local.tm_mday));
}

TEST(SimState, StatisticsEraseClearsValuesButKeepsTheDate) {
    TSimProcess sim({});
    TSimLine line(sim.SlavePath());
    const int32_t stamp = line.ReadI32(StatDateStamp);
    const auto week = line.Read(StatWeek, 34);
    ASSERT_TRUE(week);
    EXPECT_NE(*week, TBytes(34, 0)) << "the unit starts with some history";
    // Writing 1 to StatReset erases the statistics, and the byte reads back as 0 once the erase is
    // done.
    ASSERT_TRUE(line.Write(StatReset, {1}));
    EXPECT_EQ(line.Read(StatWeek, 34), TBytes(34, 0));
    EXPECT_EQ(line.Read(StatYear, 192), TBytes(192, 0));
    EXPECT_EQ(line.ReadU8(StatReset), 0);
    EXPECT_EQ(line.ReadI32(StatDateStamp), stamp);
    // Every table is empty; today counts again from nothing.
    const auto all = ReadStatistics(line);
    // The view begins at 2304. For this comparison to hold, it must end four bytes past 3272, so
    // the slice runs from the week table up to the date stamp and leaves the stamp out.
    EXPECT_EQ(TBytes(all.Bytes.begin() + (StatWeek - 2304), all.Bytes.end() - 4), TBytes(3272 - StatWeek, 0));
    // Today's two values at 2304 + 52 and 2304 + 56 must sum to less than 3600 * 5 after the
    // erase.
    EXPECT_LT(all.I32(2304 + 48 + 4) + all.I32(2304 + 48 + 8), 3600 * 5) << "a few seconds of consumption";
}

// The configurator's write sequence: disable regulation, parameters, commit.
void WriteConfiguration(TSimLine& ALine, const std::string& ADescription, bool AReset) {
    // Regulation is disabled first. After the commit, the unit clears this byte again.
    ASSERT_TRUE(ALine.Write(EEDisableReg, {1}));
    TBytes text(ADescription.begin(), ADescription.end());
    // The description is cut or padded with spaces to exactly 16 bytes.
    text.resize(16, ' ');
    ASSERT_TRUE(ALine.Write(Description, text));
    // The reset byte is written before the commit so that the commit sees it.
    ASSERT_TRUE(ALine.Write(ResetByte, {static_cast<uint8_t>(AReset ? 1 : 0)}));
    ASSERT_TRUE(ALine.Write(EEWriteConfig, {1}));
}

TEST(SimState, CommitWithResetByteRestartsTheUnit) {
    // The restart is set to last 1.5 seconds.
    TSimProcess sim({"--reset-ms", "1500"});
    TSimLine line(sim.SlavePath());
    WriteConfiguration(line, "Without reset", false);
    EXPECT_EQ(line.ReadU8(EEWriteConfig), 0);
    EXPECT_EQ(line.ReadU8(EEDisableReg), 0) << "regulation runs again after the commit";
    EXPECT_TRUE(line.Info()) << "no restart without the reset byte";

    WriteConfiguration(line, "With reset", true);
    // A single byte is sent, and Silent then checks that nothing comes back within 200 ms while
    // the unit restarts.
    line.Send({0xF0});
    EXPECT_TRUE(line.Silent(200ms)) << "the unit restarts";
    // WaitForInfo's default of 5 seconds covers the 1.5-second restart.
    ASSERT_TRUE(WaitForInfo(line));
    EXPECT_EQ(line.ReadU8(ResetByte), 0);
    // Only 10 bytes are read: "With reset" is 10 characters, and the rest of the 16 is space
    // padding.
    const auto description = line.Read(Description, 10);
    ASSERT_TRUE(description);
    EXPECT_EQ(std::string(description->begin(), description->end()), "With reset");
}

TEST(SimState, StateFileKeepsTheConfigurationAcrossRuns) {
    const std::string state = TempPath("unit-state.json");
    {
        TSimProcess sim({"--state", state});
        TSimLine line(sim.SlavePath());
        WriteConfiguration(line, "Kept across runs", false);
        // 512 is the address of output 0; its priority sits at offset 1 and its test byte at
        // offset 3.
        ASSERT_TRUE(line.Write(512 + 1, {3})); // output 0 priority, saved at exit
        ASSERT_TRUE(line.Write(512 + 3, {1})); // test mode is not kept
        EXPECT_EQ(sim.Stop(), 0);
    }
    EXPECT_NE(ReadFile(state).find("\"format\": \"ferrino-sim-state\""), std::string::npos);
    {
        TSimProcess sim({"--state", state, "--fw-version", "2.1"});
        TSimLine line(sim.SlavePath());
        const auto description = line.Read(Description, 16);
        ASSERT_TRUE(description);
        EXPECT_EQ(std::string(description->begin(), description->end()), "Kept across runs");
        EXPECT_EQ(line.ReadU8(512 + 1), 3);
        EXPECT_EQ(line.ReadU8(512 + 3), 0);
        // Address 8 holds the two version characters given by --fw-version, not any value taken
        // from the state file.
        EXPECT_EQ(line.Read(8, 2), (TBytes{'2', '1'})) << "identity comes from the options, not the file";
    }
}

TEST(SimState, DamagedStateFileIsReportedAndNotOverwritten) {
    const std::string state = TempPath("damaged-state.json");
    // The temporary ofstream is flushed and closed at the end of this statement, before the
    // simulator starts.
    std::ofstream(state) << "{\"format\": \"something else\"}";
    TSimProcess sim({"--state", state});
    // An empty slave path means the simulator did not open its line, and Stop then reports exit
    // status 1.
    EXPECT_TRUE(sim.SlavePath().empty());
    EXPECT_EQ(sim.Stop(), 1);
    // The rejected file must be byte-for-byte what was written.
    EXPECT_EQ(ReadFile(state), "{\"format\": \"something else\"}");
}

} // namespace

namespace {

TEST(SimState, UnknownStationAnnouncesItselfOnce) {
    // These addresses are declared here because this block does not use UnitMap.
    constexpr uint32_t NewMacFlag = 98, NewMac = 304;
    TSimProcess sim({"--new-station", "0.3"});
    TSimLine line(sim.SlavePath());
    ASSERT_TRUE(Eventually([&] { return line.ReadU8(NewMacFlag) != 0; }));
    EXPECT_EQ(line.ReadU8(NewMacFlag), 1);
    EXPECT_EQ(line.Read(NewMac, 8), (TBytes{0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e, 0x6f, 0x02}));
    ASSERT_TRUE(line.Write(NewMacFlag, {0}));
    // Once the flag is cleared it stays 0 on the next read.
    EXPECT_EQ(line.ReadU8(NewMacFlag), 0);
}

TEST(SimState, UnknownStationCallsAgainUntilItIsInTheTable) {
    // Station rows are 16 bytes each starting at 3280, so Row5 is 3360.
    constexpr uint32_t NewMacFlag = 98, NewMac = 304, Row5 = 3280 + 16 * 5;
    TSimProcess sim({"--new-station", "0.2", "--station-recall", "0.3"});
    TSimLine line(sim.SlavePath());
    // The lambda returns whether the flag becomes 1 within ATimeout.
    auto waitForCall = [&line](std::chrono::milliseconds ATimeout) {
        return Eventually([&] { return line.ReadU8(NewMacFlag) == 1; }, ATimeout);
    };
    ASSERT_TRUE(waitForCall(5s));
    const auto mac = line.Read(NewMac, 8);
    ASSERT_TRUE(mac);
    ASSERT_TRUE(line.Write(NewMacFlag, {0}));
    EXPECT_TRUE(waitForCall(3s)) << "ignored: it calls again";
    // Only the 8 MAC bytes of row 5 are written; the name bytes are left as they were.
    ASSERT_TRUE(line.Write(Row5, *mac));
    ASSERT_TRUE(line.Write(NewMacFlag, {0}));
    // No call within 1.5 seconds, five times the 0.3 recall interval, shows that the calls have
    // stopped.
    EXPECT_FALSE(waitForCall(1500ms)) << "in the table: no more calls";
}

} // namespace

namespace {

// Changes bytes of the memory kept in a state file.
void PatchState(const std::string& APath, uint32_t AAddress, const TBytes& ABytes) {
    // The hex string in the file is taken to start at address 0, with two hex digits per byte. The
    // 11 skips the characters of "memory": " themselves, so address 3272 starts 11 + 6544
    // characters past the match. ASSERT_NE returns early from this void function when no memory
    // string is found.
    std::string text = ReadFile(APath);
    const auto at = text.find("\"memory\": \"");
    ASSERT_NE(at, std::string::npos);
    // Three chars hold the two hex digits plus the terminator that snprintf writes.
    char digits[3];
    for (size_t i = 0; i < ABytes.size(); ++i) {
        std::snprintf(digits, sizeof(digits), "%02x", ABytes[i]);
        text.replace(at + 11 + 2 * (AAddress + i), 2, digits);
    }
    std::ofstream(APath, std::ios::trunc) << text;
}

TEST(SimState, NewDayMovesTodayIntoTheWeekAndMonth) {
    // These resolve to 2352, 2448 and 2664.
    constexpr uint32_t TodayTotalSurplus = 2304 + 48, WeekTotalSurplus = 2424 + 24, MonthSurplus = 2664;
    const std::string state = TempPath("yesterday-state.json");
    uint16_t oldDay0 = 0;
    {
        TSimProcess sim({"--state", state});
        TSimLine line(sim.SlavePath());
        const auto week = line.Read(WeekTotalSurplus, 2);
        ASSERT_TRUE(week);
        oldDay0 = static_cast<uint16_t>((*week)[0] | ((*week)[1] << 8));
        EXPECT_EQ(sim.Stop(), 0);
    }
    // The date stamp of yesterday, 86400 seconds back, makes the restarted unit see a new day.
    const std::time_t yesterday = std::time(nullptr) - 86400;
    std::tm date{};
    localtime_r(&yesterday, &date);
    PatchState(
        state, StatDateStamp,
        Le32(static_cast<uint32_t>((date.tm_year + 1900) * 65536 + (date.tm_mon + 1) * 256 + date.tm_mday)));
    // The per-phase values go to 2304, 2320 and 2336, as 40, 41 and 42 times 3600.
    for (uint32_t p = 0; p < 3; ++p)
        PatchState(state, TodayTotalSurplus - 48 + 16 * p, Le32(3600 * (40 + p)));
    // 3600 * 123 must come out as 123 in the week and month entries.
    PatchState(state, TodayTotalSurplus, Le32(3600 * 123));

    TSimProcess sim({"--state", state});
    TSimLine line(sim.SlavePath());
    const auto week = line.Read(WeekTotalSurplus, 36);
    ASSERT_TRUE(week);
    EXPECT_EQ((*week)[0] | ((*week)[1] << 8), 123) << "yesterday's total surplus in hundredths of a kWh";
    // Offset 34 is where the test expects the week value that stood at offset 0 before the new
    // day.
    EXPECT_EQ((*week)[34] | ((*week)[35] << 8), oldDay0) << "the older days move on by one";
    const auto month = line.Read(MonthSurplus, 2);
    ASSERT_TRUE(month);
    EXPECT_EQ((*month)[0] | ((*month)[1] << 8), 123);
    // Today's total must have restarted, so it reads well below the 3600 * 123 patched in.
    EXPECT_LT(line.ReadI32(TodayTotalSurplus), 3600 * 50) << "today starts again";
}

} // namespace
