// The statistics page against the unit simulator started on a fixed statistics date.
#include "ChartAdapter.h"
#include "Conversions.h"
#include "DayChartFrame.h"
#include "LiveFixture.h"
#include "StatFrame.h"
#include "StatItems.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// The fixture builds on Live; each test must call ConnectOnStatDate first, because FFrame and
// FItems are only filled there and stay null or empty until then.
class StatLive : public Live {
protected:
    // Connected, everything read once, the page on the unit's statistics date.
    void ConnectOnStatDate() {
        // Passing a fixed statistics date and a fixed seed to the simulator makes the chooser
        // texts and the DateStamp checks below repeatable.
        ConnectTo({QStringLiteral("--stat-date"), QStringLiteral("2018-06-13"), QStringLiteral("--seed"),
                   QStringLiteral("5")});
        // ACRead becoming enabled is taken as the sign that the connection is up; on a time-out,
        // Status() is printed with the failure.
        ASSERT_TRUE(WaitFor([&] { return Action("ACRead")->isEnabled(); })) << Status();
        FFrame = FForm->findChild<TStatFrame*>(QStringLiteral("FrmStat"));
        // The frame learns the unit's date after the connection, so the items are taken only once
        // the date has arrived.
        ASSERT_TRUE(WaitFor([&] { return FFrame->DateStamp() == QDate(2018, 6, 13); }));
        FItems = StatItemsOf(*FForm->DeviceMap());
    }
    // The phase's frame is found by the object name FrmPhaseStat<Phase> and the field by its own
    // name; either lookup returning null would be dereferenced, so the names must match the form.
    QString Field(int Phase, const char* Name) {
        return FForm->findChild<QWidget*>(QStringLiteral("FrmPhaseStat%1").arg(Phase))
            ->findChild<QLineEdit*>(QString::fromLatin1(Name))
            ->text();
    }
    // The page's fields against the items of a record; Divisor 3600 for today's energies.
    void ExpectRecord(int Phase, const TStatRecordItems& Items, double Divisor) {
        // Converts a raw value by dividing it by Divisor, rounding with RoundEven and formatting
        // with Energy2String; with Divisor 1, as for the week records, the raw value is only
        // rounded and formatted.
        auto energy = [&](TPXDataItem* Item) {
            return Energy2String(RoundEven(static_cast<double>(RawOf(Item)) / Divisor));
        };
        EXPECT_EQ(Field(Phase, "EDSurplus"), energy(Items[0])) << Phase;
        EXPECT_EQ(Field(Phase, "EDConsHT"), energy(Items[1])) << Phase;
        EXPECT_EQ(Field(Phase, "EDConsLT"), energy(Items[2])) << Phase;
        // The produced field is built from the item's own text plus " kWh", so Divisor does not
        // apply to it.
        EXPECT_EQ(Field(Phase, "EDProduced"), QString::fromStdString(Items[3]->ValueAsText()) + " kWh")
            << Phase;
    }
    // Sums the raw values of every item in the KStatTotal record of each week day; the erase test
    // waits for this sum to reach 0.
    int64_t WeekTotal() {
        int64_t sum = 0;
        for (const auto& day : FItems.WeekPhase)
            for (TPXDataItem* item : day[KStatTotal])
                sum += RawOf(item);
        return sum;
    }
    TStatFrame* FFrame = nullptr;
    TStatItems FItems;
};

TEST_F(StatLive, DayPageShowsTheUnitsNumbers) {
    ConnectOnStatDate();
    EXPECT_EQ(Find<QComboBox>("CoBDay")->itemText(0), QStringLiteral("13.06.2018"));
    // Values change live: the page and the items are compared between two deliveries.
    QApplication::processEvents();
    for (int p = 0; p < KStatPhases; ++p)
        ExpectRecord(p, FItems.DayPhase[static_cast<size_t>(p)], static_cast<double>(KEnergyMultiplier));

    EXPECT_GT(WeekTotal(), 0) << "a fresh unit has a history";
    // Entry 3 of the chooser matches the record WeekPhase[2], so a week record's index is the
    // entry number minus one; the same rule puts entry 1 on WeekPhase[0].
    FFrame->ShowEntry(3);
    for (int p = 0; p < KStatPhases; ++p)
        ExpectRecord(p, FItems.WeekPhase[2][static_cast<size_t>(p)], 1);
    // Raw item 3 of the total record is the produced energy; dividing it by 100 gives the number
    // that the day bar and the week chart show.
    const double produced = static_cast<double>(RawOf(FItems.WeekPhase[2][KStatTotal][3])) / 100;
    EXPECT_DOUBLE_EQ(FFrame->DayChart(KStatTotal)->Bar(TDayChartFrame::brProduced), produced);
    // The week chart is only read after IdlePass, while the day chart is checked before it.
    FForm->IdlePass();
    EXPECT_DOUBLE_EQ(FFrame->Chart("CHWeek")->Value(ssProduced, 2), produced);
}

TEST_F(StatLive, EraseAsksAndZeroesTheUnitsStatistics) {
    ConnectOnStatDate();
    auto* erase = Find<QPushButton>("BUErase");
    ASSERT_TRUE(WaitFor([&] { return erase->isEnabled(); }));
    ASSERT_GT(WeekTotal(), 0);

    // The real box: No is preselected, so Enter keeps the statistics.
    const TMessageHook hook = SetMessageHook(nullptr);
    QString defaultButton;
    // The zero-delay timer fires inside the modal box's own event loop, records the default button
    // and clicks it; with no modal box, defaultButton stays empty and the check that follows
    // fails.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        defaultButton = box->defaultButton()->text();
        box->defaultButton()->click();
    });
    erase->click();
    SetMessageHook(hook);
    EXPECT_EQ(defaultButton, QStringLiteral("&No"));
    // Pump gives any erase request time to reach the unit, so a still-positive total shows that No
    // really kept the statistics.
    Pump(500);
    EXPECT_GT(WeekTotal(), 0);

    // With the hook restored, the prepared Yes answers the box, and Shown checks its text.
    FAnswer = TMsgAnswer::Yes;
    erase->click();
    EXPECT_TRUE(Shown(QStringLiteral("This function will erase all statistics! Really continue?")));
    ASSERT_TRUE(WaitFor([&] { return WeekTotal() == 0; })) << Status();
    FFrame->ShowEntry(1);
    EXPECT_EQ(Field(KStatTotal, "EDSurplus"), Energy2String(0));
    FForm->IdlePass();
    // Each of the KStatDays points of the week chart must read 0 after the erase.
    for (int d = 0; d < KStatDays; ++d)
        EXPECT_EQ(FFrame->Chart("CHWeek")->Value(ssProduced, d), 0) << d;
    EXPECT_EQ(FFrame->DateStamp(), QDate(2018, 6, 13)) << "the date stays";
}

} // namespace
