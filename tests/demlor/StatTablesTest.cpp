// The statistics' numbers, dates and CSV files without a window.
#include "StatTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fixed "today" keeps the fallback results independent of the clock.
const QDate KToday(2024, 3, 5);

// A stamp packs year*65536 + month*256 + day; for example 2018*65536 + 6*256 + 13 gives
// 13.06.2018. Zero, negative values, values above 32 bits and impossible dates such as 29 February
// 2019, month 13 or day 0 all give the fallback date.
TEST(StatDates, StampDecodesOrFallsBackToToday) {
    const struct {
        int64_t Stamp;
        QDate Expected;
    } cases[] = {
        {2018 * 65536 + 6 * 256 + 13, QDate(2018, 6, 13)},
        {2020 * 65536 + 2 * 256 + 29, QDate(2020, 2, 29)},
        {0, KToday},                           // never set
        {2019 * 65536 + 2 * 256 + 29, KToday}, // no leap year
        {2018 * 65536 + 13 * 256 + 1, KToday}, // month 13
        {2018 * 65536 + 6 * 256 + 0, KToday},  // day 0
        {-1, KToday},
        {0x1FFFFFFFFLL, KToday},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateFromStamp(c.Stamp, KToday), c.Expected) << c.Stamp;
}

// Eight entries: the stamp date and the seven days before it, with the day written without a
// leading zero and the month with one. From 2.3.2018, entry 2 crosses into February of a non-leap
// year: 28.02.2018.
TEST(StatDates, ChooserOffersTheStampAndTheSevenDaysBefore) {
    const QStringList expected{"13.06.2018", "12.06.2018", "11.06.2018", "10.06.2018",
                               "9.06.2018",  "8.06.2018",  "7.06.2018",  "6.06.2018"};
    EXPECT_EQ(ChooserEntries(QDate(2018, 6, 13)), expected);
    EXPECT_EQ(ChooserEntries(QDate(2018, 3, 2))[2], QStringLiteral("28.02.2018"));
}

// PastMonth returns the first day of the month holding the day before the stamp, moved back Month
// months. From 1.6.2018 the day before is 31.5, so Month 0 gives 1.5.2018; from 13.6.2018, Month
// 11 gives 1.7.2017.
TEST(StatDates, YearStartsWithTheMonthOfTheDayBefore) {
    const struct {
        QDate Stamp;
        int Month;
        QDate Expected;
    } cases[] = {
        {QDate(2018, 6, 13), 0, QDate(2018, 6, 1)}, // the day before is still June
        {QDate(2018, 6, 13), 11, QDate(2017, 7, 1)},
        {QDate(2018, 6, 1), 0, QDate(2018, 5, 1)}, // the day before is in May
        {QDate(2018, 1, 1), 0, QDate(2017, 12, 1)},
        {QDate(2018, 1, 1), 11, QDate(2017, 1, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PastMonth(c.Stamp, c.Month), c.Expected)
            << c.Stamp.toString().toStdString() << " " << c.Month;
    EXPECT_EQ(PastDay(QDate(2018, 3, 1), 0), QDate(2018, 2, 28));
}

// Used holds L1 to L3 and then their sum. Each rest slice is the total minus that phase, for
// example 3 − 1 = 2. A rest of zero, or one as small as 0.001, shows as KTinySlice. In the last
// case the phases add up to 10.001, above the given 10, and 10.001 is the total used.
TEST(StatPies, RestSlicesShowEachPhasesShare) {
    const struct {
        const char* Name;
        std::array<double, KStatPhases> Used;
        std::array<double, 3> Rest;
    } cases[] = {
        {"all zero", {0, 0, 0, 0}, {KTinySlice, KTinySlice, KTinySlice}},
        {"L1 has it all", {5, 0, 0, 5}, {KTinySlice, 5, 5}},
        {"even thirds", {1, 1, 1, 3}, {2, 2, 2}},
        {"phases empty, sum not", {0, 0, 0, 4}, {4, 4, 4}},
        {"nearly all on L2", {0.001, 10, 0, 10}, {10.001 - 0.001, KTinySlice, 10.001}},
    };
    for (const auto& c : cases) {
        const auto rest = PieRestSlices(c.Used);
        for (size_t i = 0; i < rest.size(); ++i)
            EXPECT_DOUBLE_EQ(rest[i], c.Rest[i]) << c.Name << " L" << i + 1;
    }
}

// Self consumption is Prod minus Surplus, held at 0 or above: 80 − 30 = 50, and 90 against 80
// gives 0. The series order is Prod, Surplus, self consumption (4 − 1 = 3), ConsHT, ConsLT, the
// same order as the CSV headers.
TEST(StatNumbers, SelfConsumptionIsNeverNegative) {
    EXPECT_EQ(SelfConsumption({.Surplus = 30, .Prod = 80}), 50);
    EXPECT_EQ(SelfConsumption({.Surplus = 90, .Prod = 80}), 0);
    const auto series = SeriesValues({.Surplus = 1, .ConsHT = 2, .ConsLT = 3, .Prod = 4});
    EXPECT_EQ(series, (std::array<int64_t, KStatSeries>{4, 1, 3, 2, 3}));
}

// Raw values are hundredths, written with two decimals and a point. A small negative keeps its
// sign (−7 gives −0.07), and 4294967295 shows that values beyond 32-bit signed still format.
TEST(StatCsv, NumbersAlwaysUseAPoint) {
    const std::pair<int64_t, const char*> cases[] = {{0, "0.00"},     {5, "0.05"},
                                                     {-123, "-1.23"}, {123456, "1234.56"},
                                                     {-7, "-0.07"},   {4294967295, "42949672.95"}};
    for (const auto& [raw, text] : cases)
        EXPECT_EQ(HundredthsText(raw), QString::fromLatin1(text)) << raw;
}

// A label starting with =, +, −, @, a tab or a CR gets a leading apostrophe; an = later in the
// text and an empty label are left unchanged.
TEST(StatCsv, LabelsAreQuotedAndNeverFormulas) {
    const std::pair<QString, QString> labels[] = {
        {"Boiler", "Boiler"},   {"=SUM(A1)", "'=SUM(A1)"}, {"+1", "'+1"},   {"-x", "'-x"},
        {"@cmd", "'@cmd"},      {"\tx", "'\tx"},           {"\rx", "'\rx"}, {"a=b", "a=b"},
        {QString(), QString()},
    };
    for (const auto& [label, expected] : labels)
        EXPECT_EQ(CsvLabel(label), expected) << label.toStdString();
    // CsvText separates fields with ';' and ends every row with ';' and a newline. A field holding
    // ';', a quote or a newline is quoted, and its inner quotes are doubled.
    const TCsvRows rows{{"a;b", "say \"hi\"", "two\nlines", "plain"}, {"note"}};
    EXPECT_EQ(CsvText(rows), QByteArray("\"a;b\";\"say \"\"hi\"\"\";\"two\nlines\";plain;\nnote;\n"));
}

TEST(StatCsv, RowsOfTheThreeFiles) {
    TStatTables tables;
    tables.Week[0][KStatTotal] = {.Surplus = 250, .ConsHT = 100, .ConsLT = 5, .Prod = 300};
    tables.WeekOutput[0][11] = 42;
    tables.WeekInput[0] = 7;
    tables.Month[30] = {.Surplus = 10, .Prod = 5};
    tables.Year[0] = {.Surplus = 100, .ConsHT = 200, .ConsLT = 300, .Prod = 400};
    TStatNames names = DefaultStatNames();
    names.Outputs.fill(QStringLiteral("SSR 1 ()"));
    names.Outputs[11] = QStringLiteral("-WLS 6 (x)");
    const QDate stamp(2018, 6, 13);

    // The week file has a header, seven day rows and the note, 9 rows in all. Its width is 1 date
    // column, 5 series for each of L1, L2, L3 and the total, 12 outputs and 1 input ("FB"), which
    // puts the last total series at column 20, output 11 at column 32 and FB at column 33.
    const TCsvRows week = WeekRows(tables, names, stamp);
    ASSERT_EQ(week.size(), 9u);
    EXPECT_EQ(week[0].size(), 1 + 4 * 5 + 12 + 1);
    EXPECT_EQ(week[0][1], QStringLiteral("Produced (L1)"));
    EXPECT_EQ(week[0][20], QStringLiteral("Cons. NT (L1+L2+L3)"));
    EXPECT_EQ(week[0][32], QStringLiteral("'-WLS 6 (x)"));
    EXPECT_EQ(week[0][33], QStringLiteral("FB"));
    // Week[0] is the day before the stamp; dates in the rows have no leading zeros.
    EXPECT_EQ(week[1].mid(0, 1), QStringList{"12.6.2018"});
    // Total record columns 16 to 20: Prod 300 gives 3.00, Surplus 2.50, self consumption 300 − 250
    // = 50 gives 0.50, ConsHT 1.00 and ConsLT 0.05.
    EXPECT_EQ(week[1].mid(16, 5), (QStringList{"3.00", "2.50", "0.50", "1.00", "0.05"}));
    EXPECT_EQ(week[1].mid(32, 2), (QStringList{"0.42", "0.07"}));
    EXPECT_EQ(week[7][0], QStringLiteral("6.6.2018"));
    EXPECT_EQ(week[8], QStringList{names.Note});

    const TCsvRows month = MonthRows(tables, names, stamp);
    // The month file has a header, 31 day rows and the note; Month[30] lands in row 31, 31 days
    // before 13.6.2018, that is 13.5.2018, and its self consumption 5 − 10 is held at 0.00.
    ASSERT_EQ(month.size(), 33u);
    EXPECT_EQ(month[0], (QStringList{"date", "Produced (L1+L2+L3)", "Surplus (L1+L2+L3)",
                                     "Self cons. (L1+L2+L3)", "Cons. VT (L1+L2+L3)", "Cons. NT (L1+L2+L3)"}));
    EXPECT_EQ(month[31], (QStringList{"13.5.2018", "0.05", "0.10", "0.00", "0.00", "0.00"}));

    const TCsvRows year = YearRows(tables, names, stamp);
    // The year file has a header, 12 month rows and the note; Year[0] is June 2018, the month of
    // the day before the stamp, and row 12 is eleven months earlier, 1.7.2017.
    ASSERT_EQ(year.size(), 14u);
    EXPECT_EQ(year[1], (QStringList{"1.6.2018", "4.00", "1.00", "3.00", "2.00", "3.00"}));
    EXPECT_EQ(year[12][0], QStringLiteral("1.7.2017"));
    // Building the rows again must give identical rows, so a call leaves nothing behind that moves
    // later dates.
    EXPECT_EQ(YearRows(tables, names, stamp), year); // a second export, the same dates
}

// WriteCsvFile writes exactly the bytes of CsvText; when it fails, no file of any kind may be left
// in the target folder.
TEST(StatCsv, FileIsWholeOrAbsent) {
    QTemporaryDir dir;
    const TCsvRows rows{{"date", "x"}, {"note"}};
    const QString good = dir.filePath("stats.csv");
    ASSERT_TRUE(WriteCsvFile(good, rows));
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), CsvText(rows));

    // A read-only folder (where the rights hold) and a file standing where the folder should be.
    const QString locked = dir.filePath("locked");
    // Mode 0500 takes away write permission; the access check skips the failure checks where the
    // process can still write there anyway.
    ASSERT_TRUE(QDir().mkdir(locked));
    ::chmod(QFile::encodeName(locked).constData(), 0500);
    if (::access(QFile::encodeName(locked).constData(), W_OK) != 0) {
        EXPECT_FALSE(WriteCsvFile(locked + "/stats.csv", rows));
        EXPECT_TRUE(QDir(locked).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
    }
    ::chmod(QFile::encodeName(locked).constData(), 0700);
    // A path below a regular file must fail and leave the folder holding only the earlier
    // stats.csv.
    EXPECT_FALSE(WriteCsvFile(good + "/stats.csv", rows));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"stats.csv"});
    // A missing parent folder is not created by the write.
    EXPECT_FALSE(WriteCsvFile(dir.filePath("missing/stats.csv"), rows));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
}

} // namespace
