// The unit's statistics: a history that adds up across its tables, today's counters that
// follow the live values, the roll at midnight, and known numbers for a fixed date and seed.
#include <gtest/gtest.h>

#include "SimUnitMap.h"

namespace {

using namespace UnitMap;

constexpr int Phases = 3, Total = 3, Fields = 4, Surplus = 0, Production = 3;
constexpr uint32_t HistoryFirst = 2424; // week, month, year and week outputs up to the date stamp

TMemoryView StatisticsOf(const std::vector<std::string>& AArguments) {
    TSimProcess sim(AArguments);
    TSimLine line(sim.SlavePath());
    return ReadStatistics(line);
}

TBytes History(const TMemoryView& AView) {
    return TBytes(AView.Bytes.begin() + (HistoryFirst - StatFirst), AView.Bytes.end() - 4);
}

TEST(SimStatistics, FixedDateAndSeedGiveKnownNumbers) {
    const auto first = StatisticsOf({"--stat-date", "2018-06-13", "--seed", "7"});
    const auto again = StatisticsOf({"--stat-date", "2018-06-13", "--seed", "7"});
    const auto otherSeed = StatisticsOf({"--stat-date", "2018-06-13", "--seed", "8"});
    EXPECT_EQ(first.U32(StatDateStamp), Stamp(2018, 6, 13));
    EXPECT_EQ(History(again), History(first));
    EXPECT_NE(History(otherSeed), History(first));
    // Numbers other tests may rely on: the totals of 12 June 2018 and of May 2018.
    EXPECT_EQ(first.U16(Week(0, Total, Production)), 4130);
    EXPECT_EQ(first.U16(Week(0, Total, Surplus)), 1257);
    EXPECT_EQ(first.I32(Year(1, Production)), 131413);
}

TEST(SimStatistics, UnitClockStartsAtNoonOfTheFixedDate) {
    TSimProcess sim({"--stat-date", "2018-06-13"});
    TSimLine line(sim.SlavePath());
    const auto clock = line.Read(Clock, 5);
    ASSERT_TRUE(clock);
    EXPECT_EQ(*clock, (TBytes{13, 6, 0xE2, 0x07, 12}));
}

TEST(SimStatistics, HistoryAddsUpAcrossItsTables) {
    const auto s = StatisticsOf({"--stat-date", "2018-06-13", "--seed", "7"});
    for (int d = 0; d < 7; ++d) {
        for (int f = 0; f < Fields; ++f) {
            int sum = 0;
            for (int p = 0; p < Phases; ++p)
                sum += s.U16(Week(d, p, f));
            EXPECT_EQ(s.U16(Week(d, Total, f)), sum) << "day " << d << " field " << f;
            EXPECT_EQ(s.U16(Month(d, f)), sum) << "the month table holds the same days";
        }
        // A June day of a solar house: kilowatt hours of production, never less than the surplus.
        EXPECT_GT(s.U16(Week(d, Total, Production)), 500) << d;
        EXPECT_GE(s.U16(Week(d, Total, Production)) + 3, s.U16(Week(d, Total, Surplus))) << d;
    }
    // The year's first month is June up to yesterday: 1 ... 12 June are month days 11 ... 0.
    for (int f = 0; f < Fields; ++f) {
        int june = 0;
        for (int n = 0; n < 12; ++n)
            june += s.U16(Month(n, f));
        EXPECT_EQ(s.I32(Year(0, f)), june) << f;
        int lateMay = 0;
        for (int n = 12; n < 31; ++n)
            lateMay += s.U16(Month(n, f));
        EXPECT_GE(s.I32(Year(1, f)), lateMay) << "May holds its last 19 days and more";
    }
    EXPECT_LT(s.I32(Year(6, Production)), s.I32(Year(1, Production))) << "December yields less than May";
    int boiler = 0;
    for (int d = 0; d < 7; ++d)
        boiler += s.U16(WeekOutput(d, 0));
    EXPECT_GT(boiler, 0) << "the boiler took some of the week's surplus";
}

// Each field of today's record for all phases is the sum of the three phases.
void ExpectTodayAddsUp(const TMemoryView& AToday) {
    for (int f = 0; f < Fields; ++f) {
        int64_t sum = 0;
        for (int p = 0; p < Phases; ++p)
            sum += AToday.I32(DayPhase(p, f));
        EXPECT_EQ(AToday.I32(DayPhase(Total, f)), sum) << "field " << f;
    }
}

int64_t TodaysEnergy(const TMemoryView& AToday) {
    int64_t sum = 0;
    for (int f = 0; f < Fields; ++f)
        sum += AToday.I32(DayPhase(Total, f));
    return sum;
}

TEST(SimStatistics, TodayFollowsTheLiveValuesAndAddsUp) {
    TSimProcess sim({"--stat-date", "2018-06-13"});
    TSimLine line(sim.SlavePath());
    const TMemoryView before{DayPhase(0, 0), line.ReadRange(DayPhase(0, 0), 120)};
    const auto today = [&] { return TMemoryView{DayPhase(0, 0), line.ReadRange(DayPhase(0, 0), 120)}; };
    ASSERT_TRUE(Eventually([&] { return TodaysEnergy(today()) > TodaysEnergy(before); }));
    const TMemoryView after = today();
    ExpectTodayAddsUp(before);
    ExpectTodayAddsUp(after);
    EXPECT_GT(before.I32(DayPhase(Total, Production)), 1000) << "half a sunny day has passed";
    EXPECT_GT(TodaysEnergy(after), TodaysEnergy(before));
    EXPECT_GE(after.I32(DayInput), before.I32(DayInput)) << "the pulse input counts production";
}

TEST(SimStatistics, MidnightRollsTodayIntoWeekMonthAndYear) {
    // 1 July ends: the week and the month move on by a day and the year by a month.
    TSimProcess sim({"--stat-date", "2018-07-01"});
    TSimLine line(sim.SlavePath());
    SetUnitClock(line, 2018, 7, 1, 23, 59, 58);
    const auto old = ReadStatistics(line);
    ASSERT_EQ(old.U32(StatDateStamp), Stamp(2018, 7, 1));
    Eventually([&] { return static_cast<uint32_t>(line.ReadI32(StatDateStamp)) == Stamp(2018, 7, 2); }, 8s);
    const auto now = ReadStatistics(line);
    ASSERT_EQ(now.U32(StatDateStamp), Stamp(2018, 7, 2));

    auto bytes = [](const TMemoryView& AView, uint32_t AAddress, size_t ACount) {
        const auto at = AView.Bytes.begin() + (AAddress - AView.Base);
        return TBytes(at, at + static_cast<std::ptrdiff_t>(ACount));
    };
    EXPECT_EQ(bytes(now, Week(1, 0, 0), 6 * 34), bytes(old, Week(0, 0, 0), 6 * 34));
    EXPECT_EQ(bytes(now, WeekOutput(1, 0), 6 * 24), bytes(old, WeekOutput(0, 0), 6 * 24));
    EXPECT_EQ(bytes(now, Month(1, 0), 30 * 8), bytes(old, Month(0, 0), 30 * 8));
    EXPECT_EQ(bytes(now, Year(1, 0), 11 * 16), bytes(old, Year(0, 0), 11 * 16));
    for (int f = 0; f < Fields; ++f) {
        int sum = 0;
        for (int p = 0; p < Phases; ++p) {
            // Hundredths of a kWh now; a few more seconds of the day were counted after the read.
            const double scale = f == Production ? 1 : 3600;
            const int yesterday = now.U16(Week(0, p, f));
            EXPECT_NEAR(yesterday, old.I32(DayPhase(p, f)) / scale, 2.0) << p << " " << f;
            sum += yesterday;
        }
        EXPECT_EQ(now.U16(Week(0, Total, f)), sum);
        EXPECT_EQ(now.U16(Month(0, f)), sum);
        EXPECT_EQ(now.I32(Year(0, f)), sum) << "July starts with its first day";
    }
    EXPECT_LT(now.I32(DayPhase(Total, 1)) + now.I32(DayPhase(Total, 2)), 3600 * 10)
        << "the new day starts from nothing";
}

} // namespace
