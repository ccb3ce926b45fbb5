/*
 * Checks the text conversions behind the window's fields: power and energy parsed and formatted in
 * hundredths, integer fields with a unit, times of day as minutes, and clock times without a zone
 * name. Tests that depend on separators or formats run under a fixed default locale through
 * LocaleScope.
 */
#include "Conversions.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Runs the body under a given default locale and restores the previous one.
class LocaleScope {
public:
    // Captures the current default before replacing it; the destructor puts it back, so a failing
    // test leaves no other locale for later tests.
    explicit LocaleScope(const char* Name) : FOld(QLocale()) {
        QLocale::setDefault(QLocale(QString::fromLatin1(Name)));
    }
    ~LocaleScope() { QLocale::setDefault(FOld); }

private:
    QLocale FOld;
};

struct TPowerCase {
    const char* Text;
    int64_t Min, Max;
    const char* Expected;
};

TEST(Conversions, PowerEnergyFieldCheckClampsAndFormats) {
    LocaleScope c("C");
    // Min and Max are raw hundredths, so 1000 is 10.00 kW and -8000 is -80.00 kW. With Min 1,
    // "abc" reads as 0 and rises to 0.01 kW.
    const TPowerCase cases[] = {
        {"99 kW", -8000, 1000, "10.00 kW"},   // clamped to the upper limit
        {"-0.5 kW", -8000, 1000, "-0.50 kW"}, // normalised
        {"abc", 1, 500, "0.01 kW"},           // unreadable reads 0, then clamped
        {"12a5", -8000, 1000, "0.00 kW"},     // only trailing non-digits go
        {"1e300", -8000, 1000, "10.00 kW"},   // huge text clamped, no overflow
        {"-1e300", -8000, 1000, "-80.00 kW"}, {"3,25", -8000, 1000, "3.25 kW"}, // either separator accepted
        {"5", 1000, -8000, "5.00 kW"},     // limits given the wrong way round
        {"0.005", -8000, 1000, "0.00 kW"}, // half to even
        {"0.015", -8000, 1000, "0.02 kW"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPowerEnergyCheck(QString::fromUtf8(c.Text), QStringLiteral("kW"), c.Min, c.Max),
                  QString::fromLatin1(c.Expected))
            << c.Text;
}

TEST(Conversions, DecimalCommaLocale) {
    LocaleScope de("de_DE");
    EXPECT_EQ(FormatPowerEnergyCheck(QStringLiteral("-0,5 kW"), QStringLiteral("kW"), -8000, 1000),
              QStringLiteral("-0,50 kW"));
    // Parsing returns hundredths: "-0,50 kW" is -50 and "1234,56 kWh" is 123456.
    EXPECT_EQ(String2PowerEnergy(QStringLiteral("-0,50 kW")), -50);
    EXPECT_EQ(String2PowerEnergy(QStringLiteral("1234,56 kWh")), 123456);
}

TEST(Conversions, IntegerFieldCheck) {
    // Ext is appended after a space, so an empty unit leaves the trailing blank in "1 ".
    struct {
        const char* Text;
        int64_t Min, Max;
        const char* Ext;
        const char* Expected;
    } const cases[] = {
        {"abc", 60, 10800, "s", "60 s"},
        {"600 s", 60, 10800, "s", "600 s"},
        {"99999999999999999999", 60, 10800, "s", "60 s"}, // not a 64-bit number: read as 0
        {"1e300", 1, 10000, "", "1 "},                    // "1e300" is not an integer
        {"-90", -80, 80, "°", "-80 °"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatIntegerCheck(QString::fromUtf8(c.Text), QString::fromUtf8(c.Ext), c.Min, c.Max),
                  QString::fromUtf8(c.Expected))
            << c.Text;
}

TEST(Conversions, TimesOfDay) {
    LocaleScope c("C");
    // String2HM returns minutes since midnight: 7:05 is 7 × 60 + 5 = 425. An hour of 25 or
    // unreadable text gives the fallback argument instead.
    EXPECT_EQ(String2HM(QStringLiteral("7:05"), 480), 425);
    EXPECT_EQ(String2HM(QStringLiteral("25:00"), 480), 480);
    EXPECT_EQ(String2HM(QStringLiteral("soon"), 60), 60);
    EXPECT_EQ(FormatHMCheck(QStringLiteral("bad"), 480), QStringLiteral("8:00"));
    EXPECT_EQ(FormatHMCheck(QStringLiteral("23:59"), 480), QStringLiteral("23:59"));
    EXPECT_EQ(HM2String(std::nullopt), QStringLiteral("0:00"));
    // 965 minutes is 16 × 60 + 5, shown as 16:05. An empty optional and 2000, more than a day,
    // both show 0:00.
    EXPECT_EQ(HM2String(965.0), QStringLiteral("16:05"));
    EXPECT_EQ(HM2String(2000.0), QStringLiteral("0:00"));
}

TEST(Conversions, EnergyAndPowerTexts) {
    LocaleScope c("C");
    EXPECT_EQ(Energy2String(12345), QStringLiteral("123.45 kWh"));
    EXPECT_EQ(Power2String(-1), QStringLiteral("-0.01 kW"));
    // 3600 × 250 / 3600 = 250, and the result 2.5 is a hundredth of that. A zero second argument
    // gives 0.
    EXPECT_DOUBLE_EQ(Energy2Value(3600.0 * 250, 3600), 2.5);
    EXPECT_DOUBLE_EQ(Energy2Value(1, 0), 0);
}

// The unit's clock and the computer's are local times: no time-zone name after them.
TEST(Conversions, TimesCarryNoZoneName) {
    const std::pair<const char*, const char*> cases[] = {
        {"C", "14:57:26"}, {"de_DE", "14:57:26"}, {"cs_CZ", "14:57:26"}, {"en_US", "2:57:26\u202fPM"}};
    for (const auto& [locale, expected] : cases) {
        LocaleScope scope(locale);
        const QString text = TimeText(QTime(14, 57, 26));
        EXPECT_TRUE(text.contains(QLatin1String("57:26"))) << locale << " " << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("UTC")) || text.contains(QLatin1String("GMT")) ||
                     text.contains(QLatin1String("CET")))
            << locale << " " << text.toStdString();
        // Spacing is normalised and U+202F, which some locales place before AM/PM, is removed on
        // both sides, so only the digits and markers are compared.
        EXPECT_EQ(text.simplified().remove(QChar(0x202F)).remove(' '),
                  QString::fromUtf8(expected).remove(QChar(0x202F)).remove(' '))
            << locale;
    }
}

} // namespace
