/*
 * Tests date and time values stored as a double counting days from 30 December 1899, with the time
 * of day as the fraction. It also covers formatting and parsing text through TRegionalSettings,
 * the process-wide settings, and the millisecond and precise clocks. Text is written and read with
 * the same settings object, so each format is checked in both directions.
 */
#include "DateTime.h"
#include "Clock.h"
#include "RegionalSettings.h"

#include <gtest/gtest.h>

#include "WaitUntil.h"

namespace {

TRegionalSettings German() {
    TRegionalSettings s;
    s.DecimalSeparator = ',';
    s.ThousandSeparator = ".";
    s.DateSeparator = '.';
    s.ShortDateFormat = "dd/MM/yyyy";
    return s;
}

// Wraps TryEncodeDateTime so that an invalid date fails the test yet still returns 0.
TDateTime Encode(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
    TDateTime value = 0;
    EXPECT_TRUE(TryEncodeDateTime({y, m, d, h, n, s, ms}, value));
    return value;
}

} // namespace

TEST(DateTime, DaysSinceEighteenNinetyNine) {
    EXPECT_EQ(Encode(1899, 12, 30), 0.0);
    EXPECT_EQ(Encode(1900, 1, 1), 2.0);
    EXPECT_EQ(Encode(2000, 1, 1), 36526.0);
    EXPECT_DOUBLE_EQ(Encode(2000, 1, 1, 12), 36526.5);
    EXPECT_DOUBLE_EQ(Encode(1899, 12, 29, 6), -1.25); // time of day counts forward before the epoch

    const TDateTimeParts parts = DecodeDateTime(Encode(2024, 2, 29, 23, 59, 58, 999));
    EXPECT_EQ(parts.Year, 2024);
    EXPECT_EQ(parts.Month, 2);
    EXPECT_EQ(parts.Day, 29);
    EXPECT_EQ(parts.Hour, 23);
    EXPECT_EQ(parts.Minute, 59);
    EXPECT_EQ(parts.Second, 58);
    EXPECT_EQ(parts.MilliSecond, 999);
    // Decoding -1.25 gives 29 December at 06:00: the whole part picks the day and the size of the
    // fraction picks the hour.
    EXPECT_EQ(DecodeDateTime(-1.25).Day, 29);
    EXPECT_EQ(DecodeDateTime(-1.25).Hour, 6);

    TDateTime ignored;
    // 2023 has no 29 February and hour 24 is out of range, so both are refused rather than rolled
    // over.
    EXPECT_FALSE(TryEncodeDateTime({2023, 2, 29}, ignored));
    EXPECT_FALSE(TryEncodeDateTime({2023, 1, 1, 24}, ignored));
}

TEST(DateTime, TextFollowsRegionalSettings) {
    const TDateTime value = Encode(2026, 3, 7, 8, 5, 9);
    // Default settings write month first with '/' and ':'. The '/' in ShortDateFormat stands for
    // DateSeparator, so the German "dd/MM/yyyy" yields dots, and a single M or d drops the leading
    // zero.
    EXPECT_EQ(DateTimeToText(value, TRegionalSettings()), "03/07/2026 08:05:09");
    EXPECT_EQ(DateTimeToText(value, German()), "07.03.2026 08:05:09");
    TRegionalSettings iso;
    iso.DateSeparator = '-';
    iso.ShortDateFormat = "yyyy/M/d";
    iso.TimeSeparator = '.';
    EXPECT_EQ(DateToText(value, iso), "2026-3-7");
    EXPECT_EQ(TimeToText(value, iso), "08.05.09");

    // Each text written must read back with the same settings to within 1e-9 days, about 86
    // microseconds.
    for (const TRegionalSettings& settings : {TRegionalSettings(), German(), iso}) {
        TDateTime back = 0;
        ASSERT_TRUE(TryTextToDateTime(DateTimeToText(value, settings), settings, back));
        EXPECT_NEAR(back, value, 1e-9);
    }
}

TEST(DateTime, ReadingTexts) {
    struct TCase {
        const char* Text;
        bool Ok;
        TDateTime Value;
    };
    // With German settings, surrounding spaces, one-digit parts, missing seconds and a millisecond
    // part are accepted, and a time alone lands on day 0. A wrong separator, an impossible day or
    // hour, trailing characters, empty text and a lone number are refused.
    const TCase cases[] = {
        {"07.03.2026", true, Encode(2026, 3, 7)},
        {" 7.3.2026 ", true, Encode(2026, 3, 7)},
        {"07.03.2026 8:05", true, Encode(2026, 3, 7, 8, 5)},
        {"07.03.2026 08:05:09.250", true, Encode(2026, 3, 7, 8, 5, 9, 250)},
        {"12:30", true, Encode(1899, 12, 30, 12, 30)},
        {"31.02.2026", false, 0},
        {"07/03/2026", false, 0},
        {"07.03.2026 25:00", false, 0},
        {"07.03.2026x", false, 0},
        {"", false, 0},
        {"12", false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // Starting from -7 shows that a successful read overwrites the output.
        TDateTime value = -7;
        EXPECT_EQ(TryTextToDateTime(c.Text, German(), value), c.Ok);
        if (c.Ok) {
            EXPECT_NEAR(value, c.Value, 1e-9);
        }
    }
    TDateTime twoDigits = 0;
    // A two-digit year 26 is read as 2026.
    ASSERT_TRUE(TryTextToDate("07.03.26", German(), twoDigits));
    EXPECT_EQ(DecodeDateTime(twoDigits).Year, 2026);
}

TEST(RegionalSettings, ReadFromLocaleAndSetByTests) {
    const TRegionalSettings c = RegionalSettingsFromLocale("C");
    EXPECT_EQ(c.DecimalSeparator, '.');
    EXPECT_EQ(c.DateSeparator, '/');
    EXPECT_EQ(c.TimeSeparator, ':');
    EXPECT_EQ(c.ShortDateFormat, "MM/dd/yyyy");
    // An unknown locale name falls back to default-constructed settings.
    EXPECT_EQ(RegionalSettingsFromLocale("no_SUCH.locale"), TRegionalSettings());

    SetRegionalSettings(German());
    EXPECT_EQ(*RegionalSettings(), German());
    // Settings are process-wide, so the test restores the defaults for later tests.
    SetRegionalSettings(TRegionalSettings());
    EXPECT_EQ(RegionalSettings()->DecimalSeparator, '.');
}

TEST(Clock, MilliSecondClockAndPreciseNowAdvanceTogether) {
    StartClocks();
    const int64_t startMs = MilliSecondClock();
    const TDateTime startNow = PreciseNow();
    // 2.0 / 86400 is two seconds expressed in days.
    EXPECT_NEAR(startNow, LocalNow(), 2.0 / 86400); // within two seconds of the wall clock
    ASSERT_TRUE(WaitUntil([&] { return MilliSecondClock() - startMs >= 30; }));
    const int64_t elapsedMs = MilliSecondClock() - startMs;
    // Multiplying by 86400000 milliseconds per day turns the day difference into milliseconds,
    // which must agree with the millisecond clock to within 2 ms.
    const double elapsedNowMs = (PreciseNow() - startNow) * 86400000.0;
    EXPECT_GE(elapsedMs, 30);
    EXPECT_NEAR(elapsedNowMs, static_cast<double>(elapsedMs), 2.0);
}
