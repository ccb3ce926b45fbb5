// The statistics page in the real window without a unit: items are set as the runtime would
// deliver them, the page is read back from its controls.
#include "StatFrame.h"
#include "ChartAdapter.h"
#include "Conversions.h"
#include "DayChartFrame.h"
#include "InDayStatFrame.h"
#include "ItemText.h"
#include "MainFormFixture.h"

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Starts the main window without a unit and finds the statistics frame; tests set items and read
// the page's controls.
class StatPage : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        Start();
        ASSERT_TRUE(FForm->IsLoaded());
        FFrame = FForm->findChild<TStatFrame*>(QStringLiteral("FrmStat"));
        ASSERT_NE(FFrame, nullptr);
    }
    TDeviceMap& Map() { return *FForm->DeviceMap(); }
    // Sets a raw value and delivers it as the runtime does.
    void Set(const QString& Ident, double Raw) {
        // An unknown identifier stops only this helper.
        TPXDataItem* item = Map().ByIdent(Ident);
        ASSERT_NE(item, nullptr) << Ident.toStdString();
        Map().SetRaw(item, Raw);
        // The page learns of the value only through this signal, as it would from the runtime.
        emit FForm->Session().ItemUpdated(*item);
    }
    // The stamp packs the year above bit 16, the month in the next byte and the day in the lowest:
    // 2018-06-13 gives 2018*65536 + 6*256 + 13 = 132253197.
    void SetStamp(int Year, int Month, int Day) { Set("StatDateStamp", Year * 65536 + Month * 256 + Day); }
    // The line edits are looked up by name inside the phase's own frame, FrmPhaseStat<Phase>.
    QLineEdit* PhaseField(int Phase, const char* Name) {
        return FForm->findChild<QWidget*>(QStringLiteral("FrmPhaseStat%1").arg(Phase))
            ->findChild<QLineEdit*>(QString::fromLatin1(Name));
    }
    // The colour of a value is its palette's text colour.
    static QColor Colour(QWidget* Field) { return Field->palette().color(QPalette::Text); }
    // Returns the day chooser's entries in order, today's first.
    QStringList Chooser() {
        QStringList entries;
        auto* chooser = Find<QComboBox>("CoBDay");
        for (int i = 0; i < chooser->count(); ++i)
            entries.append(chooser->itemText(i));
        return entries;
    }
    TStatFrame* FFrame = nullptr;
};

const QColor KProduced(0x80, 0x00, 0x80), KSurplus(0xFF, 0x80, 0x00), KConsHT(0xC0, 0x00, 0x00),
    KConsLT(0x00, 0x80, 0xFF);

// With all production at zero, each chart shows only the tiny rest slice with an axis maximum of
// 0, and zero values are shown in blue.
TEST_F(StatPage, AllZeroTodayShowsOnlyTinyRestSlices) {
    for (int p = 0; p < 4; ++p)
        Set(QStringLiteral("StatDayProd%1").arg(p), 0);
    FForm->IdlePass();
    for (int p = 0; p < 4; ++p) {
        const TDayChartFrame* chart = FFrame->DayChart(p);
        for (int slice : {1, 2, 3})
            EXPECT_EQ(chart->Slice(slice), 0) << p;
        EXPECT_EQ(chart->Slice(TDayChartFrame::slRest), KTinySlice) << p;
        EXPECT_EQ(chart->AxisMax(), 0);
    }
    EXPECT_EQ(Colour(PhaseField(0, "EDSurplus")), QColor(Qt::blue));
    EXPECT_EQ(Colour(PhaseField(0, "EDProduced")), QColor(Qt::blue));
}

TEST_F(StatPage, PhaseWithAllTheConsumption) {
    // 3600*150 counts 150 hundredths, which is 1.5 kWh, all of it high-tariff consumption.
    Set("StatDayConsHT0", 3600 * 150);
    Set("StatDayConsHT3", 3600 * 150);
    EXPECT_EQ(FFrame->DayChart(0)->Slice(TDayChartFrame::slConsHT), 1.5);
    EXPECT_EQ(FFrame->DayChart(0)->Slice(TDayChartFrame::slRest), KTinySlice);
    // Phases without values show their whole chart, up to the 1.5 of the largest one, as the grey
    // rest slice.
    for (int p : {1, 2}) {
        for (int slice : {1, 2, 3})
            EXPECT_EQ(FFrame->DayChart(p)->Slice(slice), 0);
        EXPECT_EQ(FFrame->DayChart(p)->Slice(TDayChartFrame::slRest), 1.5) << "all grey";
    }
}

TEST_F(StatPage, TodayInTheUnitsOfTheUnit) {
    // Phase energies count 1/3600 of a hundredth kWh, rounded half to even; production hundredths.
    Set("StatDaySurplus1", 3600 * 123 + 1800); // 123.5 -> 124
    Set("StatDayConsHT1", 3600 * 7 + 1799);    // 7.49 -> 7
    Set("StatDayConsLT1", 3600 * 2);
    // Production counts hundredths directly: 1000 is 10 kWh and 50 is 0.5 kWh.
    Set("StatDayProd1", 1000);
    Set("StatDayProd2", 50);
    // L3 gets 0.8 kWh of surplus against only 0.5 kWh produced.
    Set("StatDaySurplus2", 3600 * 80);
    EXPECT_EQ(PhaseField(1, "EDSurplus")->text(), Energy2String(124));
    EXPECT_EQ(Colour(PhaseField(1, "EDSurplus")), KSurplus);
    EXPECT_EQ(PhaseField(1, "EDConsHT")->text(), Energy2String(7));
    EXPECT_EQ(Colour(PhaseField(1, "EDConsHT")), KConsHT);
    EXPECT_EQ(Colour(PhaseField(1, "EDConsLT")), KConsLT);
    EXPECT_EQ(PhaseField(1, "EDProduced")->text(),
              QString::fromStdString(Map().ByIdent("StatDayProd1")->ValueAsText()) + " kWh");
    EXPECT_EQ(Colour(PhaseField(1, "EDProduced")), KProduced);
    const TDayChartFrame* l2 = FFrame->DayChart(1);
    // For L2 the surplus bar is 124 hundredths, or 1.24 kWh, and self consumption is what remains
    // of the 10 kWh produced.
    EXPECT_DOUBLE_EQ(l2->Bar(TDayChartFrame::brProduced), 10.0);
    EXPECT_DOUBLE_EQ(l2->Bar(TDayChartFrame::brSurplus), 1.24);
    EXPECT_DOUBLE_EQ(l2->Slice(TDayChartFrame::slSelfCons), 10.0 - 1.24);
    EXPECT_EQ(FFrame->DayChart(2)->Slice(TDayChartFrame::slSelfCons), 0) << "surplus above production";
    // Every chart's axis follows the largest value, the 10 kWh of L2.
    for (int p = 0; p < 4; ++p)
        EXPECT_DOUBLE_EQ(FFrame->DayChart(p)->AxisMax(), 10.0);

    // A point right of and below the centre lies on a produced or surplus bar, and its hint names
    // the bar and the phase.
    const QString hint = l2->HintAt(l2->rect().center() + QPoint(l2->width() / 4, l2->height() / 3));
    EXPECT_TRUE(hint.startsWith(QStringLiteral("Produced L2 ")) ||
                hint.startsWith(QStringLiteral("Surplus L2 ")))
        << hint.toStdString();

    // 3600 counts one hundredth, shown in red; 1799 rounds to zero and stays blue.
    Set("StatDayOutput4", 3600 * 1);
    Set("StatDayOutput5", 1799);
    auto* out4 = FForm->findChild<QWidget*>("OutDayStats4")->findChild<QLineEdit*>("EDEnergy");
    auto* out5 = FForm->findChild<QWidget*>("OutDayStats5")->findChild<QLineEdit*>("EDEnergy");
    EXPECT_EQ(out4->text(), Energy2String(1));
    EXPECT_EQ(Colour(out4), QColor(Qt::red));
    EXPECT_EQ(Colour(out5), QColor(Qt::blue));
}

TEST_F(StatPage, DateStampRebasesChooserAndCharts) {
    // For 2018-06-13 the chooser runs from that day back to 6.06, eight entries. The year charts
    // cover twelve months from 06-2018 back to 07-2017, and the week chart starts on the day
    // before.
    SetStamp(2018, 6, 13);
    EXPECT_EQ(FFrame->DateStamp(), QDate(2018, 6, 13));
    EXPECT_EQ(Chooser().front(), QStringLiteral("13.06.2018"));
    EXPECT_EQ(Chooser().back(), QStringLiteral("6.06.2018"));
    EXPECT_EQ(FFrame->Chart("CHYearProd")->Labels().front(), QStringLiteral("06-2018"));
    EXPECT_EQ(FFrame->Chart("CHYearCons")->Labels().back(), QStringLiteral("07-2017"));
    EXPECT_EQ(FFrame->Chart("CHWeek")->Labels().front(), QStringLiteral("12.6.2018"));

    // An impossible date falls back to today's date.
    SetStamp(2018, 2, 30); // no such day
    EXPECT_EQ(FFrame->DateStamp(), QDate::currentDate());
    EXPECT_EQ(Chooser().front(), QDate::currentDate().toString(QStringLiteral("d.MM.yyyy")));
}

TEST_F(StatPage, PastDayShowsTheWeekItems) {
    Set("StatDayProd0", 999);
    Set("StatWeekProd2_0", 345);
    Set("StatWeekSurplus2_0", 45);
    Set("StatWeekOutput2_7", 12);
    // Chooser entry 3 is week day 2, since entry 0 is today. The page then shows that day's week
    // items, which count hundredths without the 1/3600 factor.
    FFrame->ShowEntry(3);
    EXPECT_EQ(FFrame->DayActive(), 2);
    EXPECT_EQ(PhaseField(0, "EDSurplus")->text(), Energy2String(45));
    EXPECT_EQ(PhaseField(0, "EDProduced")->text(),
              QStringLiteral("%1 kWh").arg(QLocale().toString(3.45, 'f', 2)));
    // Self consumption is the 3.45 produced minus the 0.45 surplus.
    EXPECT_DOUBLE_EQ(FFrame->DayChart(0)->Slice(TDayChartFrame::slSelfCons), 3.0);
    auto* out7 = FForm->findChild<QWidget*>("OutDayStats7")->findChild<QLineEdit*>("EDEnergy");
    EXPECT_EQ(out7->text(), QStringLiteral("%1 kWh").arg(QLocale().toString(0.12, 'f', 2)));

    Set("StatDayProd0", 111); // today moves on, the past day stays
    // A week item that arrives later still updates the past day on show.
    Set("StatWeekConsLT2_0", 70);
    EXPECT_EQ(PhaseField(0, "EDConsLT")->text(), Energy2String(70));
    EXPECT_DOUBLE_EQ(FFrame->DayChart(0)->Bar(TDayChartFrame::brProduced), 3.45);

    // Double-clicking week point 5 selects day 5, which is chooser entry 6, and switches the frame
    // to its first page.
    emit FFrame->Chart("CHWeek")->PointDoubleClicked(5);
    EXPECT_EQ(FFrame->DayActive(), 5);
    EXPECT_EQ(Find<QComboBox>("CoBDay")->currentIndex(), 6);
    EXPECT_EQ(FFrame->currentIndex(), 0);
    FFrame->ShowEntry(0);
    // Entry 0 shows today again, with its latest value of 111, which is 1.11 kWh.
    EXPECT_DOUBLE_EQ(FFrame->DayChart(0)->Bar(TDayChartFrame::brProduced), 1.11);
}

TEST_F(StatPage, ChartsFollowInTheIdlePass) {
    // After a first idle pass, items set later reach the charts only with the next idle pass.
    FForm->IdlePass();
    Set("StatWeekProd0_3", 500);
    Set("StatWeekSurplus0_3", 200);
    Set("StatMonthConsHT30", 150);
    Set("StatYearConsLT11", 70000);
    TBarChart* week = FFrame->Chart("CHWeek");
    EXPECT_EQ(week->Value(ssProduced, 0), 0) << "no redraw before the idle pass";
    FForm->IdlePass();
    // 500 and 200 hundredths give 5 kWh produced and 2 kWh surplus, leaving 3 kWh self-consumed.
    EXPECT_EQ(week->Value(ssProduced, 0), 5.0);
    EXPECT_EQ(week->Value(ssSurplus, 0), 2.0);
    EXPECT_EQ(week->Value(ssSelfCons, 0), 3.0);
    // 150 hundredths are 1.5 kWh and 70000 are 700 kWh, each at the point of its index.
    EXPECT_EQ(FFrame->Chart("CHMonthCons")->Value(1, 30), 1.5);
    EXPECT_EQ(FFrame->Chart("CHYearCons")->Value(2, 11), 700.0);
}

TEST_F(StatPage, PulseInputCaptionSaysWhatItCounts) {
    // Of the choices tried, 1 and 7 make the caption say it counts production; 0, 8 and 200 leave
    // it plain.
    const std::pair<int, QString> cases[] = {
        {0, "FB"}, {1, "FB (counts prod.)"}, {7, "FB (counts prod.)"}, {8, "FB"}, {200, "FB"}};
    for (const auto& [choice, caption] : cases) {
        Set("FB1Prod", choice);
        EXPECT_EQ(FFrame->InputDayStat()->Caption(), caption) << choice;
    }
}

// Every number of the three files, read by Python's csv module, uses "." whatever the locale.
TEST_F(StatPage, ExportsReadBackWithPythonsCsvModule) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // Without python3 the test is skipped rather than failed.
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    const QLocale previous;
    // German uses a decimal comma, so any number written with the default locale would show ','.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    SetStamp(2018, 6, 13);
    Set("StatWeekProd0_3", 150);
    Set("StatWeekSurplus0_3", 100);
    Set("StatWeekOutput0_0", 1234);
    Set("StatMonthProd0", 54321);
    Set("StatYearConsHT0", 123456);
    TPXDataItem* name = Map().OutputItem("Name", 0);
    // A name holding ';' and '=' checks quoting in the header; it is delivered like any other
    // item.
    TextToItem(*name, QStringLiteral("=A;1"));
    emit FForm->Session().ItemUpdated(*name);

    const struct {
        TStatFrame::TExport Which;
        const char* File;
        int Lines;
        int Fields;
        QStringList Checked; // line 1 from field 0
    } files[] = {
        {TStatFrame::exWeek, "week.csv", 9, 35, {"12.6.2018", "0.00", "0.00", "0.00", "0.00", "0.00"}},
        {TStatFrame::exMonth, "month.csv", 33, 7, {"12.6.2018", "543.21", "0.00", "543.21", "0.00", "0.00"}},
        {TStatFrame::exYear, "year.csv", 14, 7, {"1.6.2018", "0.00", "0.00", "0.00", "1234.56", "0.00"}},
    };
    // Every number must have exactly two decimals after a '.'.
    const QRegularExpression number(QStringLiteral("^-?[0-9]+\\.[0-9][0-9]$"));
    for (const auto& f : files) {
        const QString file = FHome.filePath(QString::fromLatin1(f.File));
        ASSERT_TRUE(FFrame->Export(f.Which, file));
        QProcess py;
        // The script parses the file with csv using ';' as delimiter and prints the rows as JSON.
        py.start(python, {"-c",
                          "import csv,json,sys\n"
                          "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                          "    print(json.dumps(list(csv.reader(f, delimiter=';'))))",
                          file});
        ASSERT_TRUE(py.waitForFinished(20000));
        const QJsonArray rows = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
        ASSERT_EQ(rows.size(), f.Lines) << f.File;
        for (int line = 0; line < rows.size(); ++line) {
            const QStringList fields = rows[line].toVariant().toStringList();
            // Every line ends with ';', so the reader sees one empty field after the last value;
            // the final line holds the note and that empty field.
            const int expected = line == rows.size() - 1 ? 2 : f.Fields; // the note and its ";"
            ASSERT_EQ(fields.size(), expected) << f.File << " line " << line;
            EXPECT_EQ(fields.back(), QString()) << "every field is followed by ';'";
            for (int i = 1; line > 0 && line < rows.size() - 1 && i < fields.size() - 1; ++i)
                EXPECT_TRUE(number.match(fields[i]).hasMatch()) << f.File << " " << fields[i].toStdString();
        }
        EXPECT_EQ(rows[1].toVariant().toStringList().mid(0, f.Checked.size()), f.Checked) << f.File;
        EXPECT_EQ(rows[rows.size() - 1].toVariant().toStringList().front(),
                  QStringLiteral("Estimated values only! No exact data from utility meters available!"));
    }
    const QStringList week = QString::fromUtf8(ReadFile(FHome.filePath("week.csv"))).split('\n');
    EXPECT_TRUE(week[0].contains(QStringLiteral(";\"SSR 1 (=A;1)\";"))) << week[0].toStdString();
    // The 150 produced, 100 surplus and 50 self-consumed appear as 1.50, 1.00 and 0.50, and the
    // output's 1234 as 12.34.
    EXPECT_TRUE(week[1].contains(QStringLiteral(";1.50;1.00;0.50;"))) << week[1].toStdString();
    EXPECT_TRUE(week[1].contains(QStringLiteral(";12.34;"))) << week[1].toStdString();
    // The default locale is put back for the tests that follow.
    QLocale::setDefault(previous);
}

// A folder nobody can write into, even a test run with every right: a file stands in its place.
TEST_F(StatPage, UnwritableFolderTellsTheUserAndLeavesNoFile) {
    const QString folder = FHome.filePath("not-a-folder");
    // The export file cannot be created under a plain file, so the frame must report the failure
    // with a stop icon.
    WriteFile(folder, "x");
    EXPECT_FALSE(FFrame->Export(TStatFrame::exYear, folder + "/stats_year.csv"));
    EXPECT_TRUE(Shown(QStringLiteral("Cannot create or save file with statistics.")));
    EXPECT_EQ(FMessages.back().Icon, TMsgIcon::Stop);
    // Only that file is left: the failed export wrote nothing, not even a hidden file.
    EXPECT_EQ(QDir(FHome.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"not-a-folder"});
}

TEST_F(StatPage, DefaultsZeroEveryValueButTheDate) {
    SetStamp(2018, 6, 13);
    Set("StatYearProd5", 777);
    Set("StatDayOutput3", 3600);
    // SetDefaults must zero the statistics but keep the date stamp of 2018-06-13.
    FForm->SetDefaults();
    EXPECT_EQ(Map().ByIdent("StatYearProd5")->Value(), 0);
    EXPECT_EQ(Map().ByIdent("StatDayOutput3")->Value(), 0);
    EXPECT_EQ(Map().ByIdent("StatDateStamp")->Value(), 2018 * 65536 + 6 * 256 + 13);
}

} // namespace
