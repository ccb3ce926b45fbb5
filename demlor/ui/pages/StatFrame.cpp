/*
 * A tab widget with Day, Week, Month and Year pages of energy statistics. Initialize gathers the
 * statistics items from the device map and binds them. Day and past-week items redraw the day page
 * directly, but only while their day is chosen: FDayActive is -1 for today and 0 to KStatDays-1
 * for a past day. Week, month and year items only set flags, and FillCharts in IdleUpdate clears
 * those flags by redrawing the bar charts in batches. The date-stamp item rebuilds the chooser and
 * axis labels. The show, default and idle methods do nothing until Initialize has set FContext.
 */
#include "StatFrame.h"

#include "ChartAdapter.h"
#include "Conversions.h"
#include "DayChartFrame.h"
#include "DeviceMap.h"
#include "InDayStatFrame.h"
#include "ItemBindings.h"
#include "ItemText.h"
#include "MessageBox.h"
#include "OutDayStatFrame.h"
#include "OutputName.h"
#include "Page.h"
#include "PhaseStatFrame.h"
#include "Session.h"
#include "StatLegendFrame.h"
#include "Widgets.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Captions indexed by phase. The entry at KStatTotal is the sum of the three phases.
const char* const KPhaseTexts[] = {"L1", "L2", "L3", "L1+L2+L3"};

// Takes the inclusive series range First..Last. In the order Localize sets, 0..1 gives production
// and surplus, and 2..4 gives self-consumption, high tariff and low tariff.
std::vector<TChartSeries> SeriesOf(const std::array<QString, KStatSeries>& Names,
                                   const std::array<QColor, KStatSeries>& Colours, int First, int Last) {
    std::vector<TChartSeries> series;
    for (int i = First; i <= Last; ++i)
        series.push_back({Names[static_cast<size_t>(i)], Colours[static_cast<size_t>(i)]});
    return series;
}

// The chart is created without a parent. The layout it is added to makes it part of the page.
TBarChart* MakeChart(const char* Name, const QString& Title, std::vector<TChartSeries> Series, int Points) {
    auto* chart = new TBarChart(nullptr, Title, Series, Points);
    chart->setObjectName(QString::fromLatin1(Name));
    chart->setMinimumHeight(260);
    return chart;
}

// Fills the widget's background with its own palette's tooltip-base colour. This is used to set
// the total column apart.
void InfoBackground(QWidget* Widget) {
    Widget->setAutoFillBackground(true);
    QPalette palette = Widget->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
    Widget->setPalette(palette);
}

// Divides the raw value by KEnergyMultiplier and rounds the result with RoundEven, giving the
// integer hundredths that TStatRecord and Energy2String take.
int64_t TodayHundredths(TPXDataItem* Item) {
    return RoundEven(static_cast<double>(RawOf(Item)) / static_cast<double>(KEnergyMultiplier));
}

} // namespace

TStatFrame::TStatFrame(QWidget* Parent) : QTabWidget(Parent) {
    setObjectName(QStringLiteral("FrmStat"));
    const TStatNames names = DefaultStatNames();
    FSeriesNames = names.Series;
    FSeriesColours = {QColor(0x80, 0x00, 0x80), QColor(0xFF, 0x80, 0x00), QColor(0x00, 0x80, 0x00),
                      QColor(0xC0, 0x00, 0x00), QColor(0x00, 0x80, 0xFF)};
    CHWeek = MakeChart("CHWeek", QStringLiteral("Last 7 days"), SeriesOf(FSeriesNames, FSeriesColours, 0, 4),
                       KStatDays);
    CHMonthProd = MakeChart("CHMonthProd", QStringLiteral("Produced"),
                            SeriesOf(FSeriesNames, FSeriesColours, 0, 1), KStatMonthDays);
    CHMonthCons = MakeChart("CHMonthCons", QStringLiteral("Consumed"),
                            SeriesOf(FSeriesNames, FSeriesColours, 2, 4), KStatMonthDays);
    CHYearProd = MakeChart("CHYearProd", QStringLiteral("Produced"),
                           SeriesOf(FSeriesNames, FSeriesColours, 0, 1), KStatMonths);
    CHYearCons = MakeChart("CHYearCons", QStringLiteral("Consumed"),
                           SeriesOf(FSeriesNames, FSeriesColours, 2, 4), KStatMonths);
    // Double-clicking week point p opens chooser entry p + 1, since entry 0 is today, and then
    // switches to the Day tab. For example, point 2 shows past day 2.
    connect(CHWeek, &TBarChart::PointDoubleClicked, this, [this](int Point) {
        ShowEntry(Point + 1);
        setCurrentIndex(0);
    });
    addTab(BuildDayPage(), QStringLiteral("Day"));
    addTab(BuildChartPage(1, {CHWeek}, exWeek), QStringLiteral("Week"));
    addTab(BuildChartPage(2, {CHMonthProd, CHMonthCons}, exMonth), QStringLiteral("Month"));
    addTab(BuildChartPage(3, {CHYearProd, CHYearCons}, exYear), QStringLiteral("Year"));
    // Runs only after all four tabs and their frames exist, because Localize touches every one of
    // them.
    Localize(FTexts);
    // Fills the chooser and the chart labels before the unit has sent its date stamp.
    SetDateStamp(DateFromStamp(0, QDate::currentDate()));
}

void TStatFrame::Localize(const TLanguageTexts& Texts) {
    FTexts = Texts;
    const char* const tabs[] = {"stat_day", "stat_week", "stat_month", "stat_year"};
    // Relies on there being no more tabs than the four text keys.
    for (int i = 0; i < count(); ++i)
        setTabText(i, Texts.Text(tabs[i]));
    FSeriesNames = {Texts.Text("stat_prod"), Texts.Text("stat_surplus"), Texts.Text("stat_cons_self"),
                    Texts.Text("stat_cons_ht"), Texts.Text("stat_cons_lt")};
    // mid(ssProduced, 2) takes the two production series. mid(ssSelfCons) takes every series from
    // self-consumption on.
    const QStringList all(FSeriesNames.begin(), FSeriesNames.end());
    const QString unit = Units().KWh;
    CHWeek->SetTexts(Texts.Text("stat_week_chart"), all, unit);
    for (TBarChart* chart : {CHMonthProd, CHYearProd})
        chart->SetTexts(Texts.Text("stat_prod"), all.mid(ssProduced, 2), unit);
    for (TBarChart* chart : {CHMonthCons, CHYearCons})
        chart->SetTexts(Texts.Text("stat_cons"), all.mid(ssSelfCons), unit);
    for (TStatLegendFrame* legend : FrmLegend)
        legend->SetSeries(FSeriesNames, FSeriesColours);
    for (int i = 0; i < KStatPhases; ++i) {
        // Phases before KStatTotal get the phase caption with their name, such as "L1". The total
        // gets the total caption with "L1+L2+L3".
        FrmPhaseStat[static_cast<size_t>(i)]->setTitle(QStringLiteral("%1 %2").arg(
            Texts.Text(i < KStatTotal ? "stat_phase" : "stat_total"), QString::fromLatin1(KPhaseTexts[i])));
        FrmPhaseStat[static_cast<size_t>(i)]->SetSeriesNames(FSeriesNames);
        FrmDayChart[static_cast<size_t>(i)]->SetSeries(FSeriesNames, FSeriesColours);
        FrmDayChart[static_cast<size_t>(i)]->SetTexts(Texts.Text("stat_cons"), unit);
    }
    for (int n = 0; n < KStatOutputs; ++n)
        FrmOutDayStat[static_cast<size_t>(n)]->SetCaption(OutputName(n, Texts));
    FrmFBDayStat->SetWords(Texts.Text("fb"), Texts.Text("stat_is_prod"));
    LBOutputs->setText(Texts.Text("stat_outputs"));
    LBInputs->setText(Texts.Text("stat_inputs"));
    LBNote->setText(Texts.Text("stat_note"));
    LBShowDay->setText(Texts.Text("stat_disp_day"));
    BUErase->setText(Texts.Text("stat_reset"));
    for (QPushButton* button : FExportButtons)
        button->setText(Texts.Text("stat_export"));
}

// The day chooser and the four pies come first: they are what the page is looked at for and
// stay in view on a short page; the numbers, the outputs and the pulse input follow.
QWidget* TStatFrame::BuildDayPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TSStatDay"));
    auto* grid = new QGridLayout(page);
    // Row 0 holds the chooser across all columns, row 1 the pies, row 2 the legend, row 3 the
    // phase numbers, and row 4 the outputs and the input. The stretch in row 5 keeps everything at
    // the top.
    grid->addLayout(BuildDayChooser(), 0, 0, 1, KStatPhases);
    for (int i = 0; i < KStatPhases; ++i) {
        FrmDayChart[static_cast<size_t>(i)] = new TDayChartFrame(i, QString::fromLatin1(KPhaseTexts[i]));
        FrmPhaseStat[static_cast<size_t>(i)] = new TPhaseStatFrame(i, QString());
        grid->addWidget(FrmDayChart[static_cast<size_t>(i)], 1, i);
        grid->addWidget(FrmPhaseStat[static_cast<size_t>(i)], 3, i);
        grid->setColumnStretch(i, 1);
    }
    // The total column gets the highlighted background.
    InfoBackground(FrmPhaseStat[KStatTotal]);
    InfoBackground(FrmDayChart[KStatTotal]);
    grid->addWidget(FrmLegend[0] = new TStatLegendFrame(0), 2, 0, 1, KStatPhases);

    auto* outputs = new QGridLayout;
    outputs->addWidget(LBOutputs = new QLabel, 0, 0, 1, 2);
    outputs->addWidget(BuildOutputPanel(0), 1, 0);
    // The second panel starts at KBuiltInOutputs, so FrmOutDayStat is filled from index 0 and from
    // KBuiltInOutputs onward.
    outputs->addWidget(BuildOutputPanel(KBuiltInOutputs), 1, 1);
    grid->addLayout(outputs, 4, 0, 1, 2, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    right->addWidget(LBInputs = new QLabel);
    right->addWidget(FrmFBDayStat = new TInDayStatFrame);
    LBNote = new QLabel;
    LBNote->setObjectName(QStringLiteral("LBNote"));
    LBNote->setWordWrap(true);
    right->addWidget(LBNote);
    right->addStretch(1);
    grid->addLayout(right, 4, 2, 1, 2);
    grid->setRowStretch(5, 1);
    return page;
}

QHBoxLayout* TStatFrame::BuildDayChooser() {
    auto* chooser = new QHBoxLayout;
    chooser->addWidget(LBShowDay = new QLabel);
    CoBDay = MakeChooser("CoBDay", {});
    CoBDay->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated fires only on a user choice. The clear and refill in SetDateStamp and the
    // setCurrentIndex calls in ShowEntry therefore do not call ShowEntry again.
    connect(CoBDay, &QComboBox::activated, this, &TStatFrame::ShowEntry);
    chooser->addWidget(CoBDay);
    chooser->addStretch(1);
    BUErase = new QPushButton;
    BUErase->setObjectName(QStringLiteral("BUErase"));
    // The button stays disabled until IdleUpdate finds a connected session that can read and
    // write.
    BUErase->setEnabled(false);
    connect(BUErase, &QPushButton::clicked, this, &TStatFrame::AskErase);
    chooser->addWidget(BUErase);
    return chooser;
}

QWidget* TStatFrame::BuildOutputPanel(int First) {
    auto* panel = new QWidget;
    panel->setObjectName(First == 0 ? QStringLiteral("PNStatBuiltIn") : QStringLiteral("PNStatWireless"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    for (int i = First; i < First + KBuiltInOutputs; ++i) {
        auto* frame = new TOutDayStatFrame(QStringLiteral("OutDayStats%1").arg(i), OutputName(i));
        FrmOutDayStat[static_cast<size_t>(i)] = frame;
        column->addWidget(frame);
    }
    return panel;
}

QWidget* TStatFrame::BuildChartPage(int Index, const std::vector<TBarChart*>& Charts, TExport Which) {
    // Index 0 is blank because the day page is built elsewhere. buttonNames is indexed by Which,
    // so TExport selects the week, month and year names in that order.
    static const char* const pageNames[] = {"", "TSStatWeek", "TSStatMonth", "TSStatYear"};
    static const char* const buttonNames[] = {"BUExportWeek", "BUExportMonth", "BUExportYear"};
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(pageNames[Index]));
    auto* column = new QVBoxLayout(page);
    for (TBarChart* chart : Charts)
        column->addWidget(chart, 1);
    auto* bottom = new QHBoxLayout;
    // Legends 1 to 3 belong to the chart pages. Legend 0 is on the day page.
    bottom->addWidget(FrmLegend[static_cast<size_t>(Index)] = new TStatLegendFrame(Index), 1);
    auto* button = new QPushButton;
    // The buttons are collected so that Localize can retitle all of them.
    FExportButtons.push_back(button);
    button->setObjectName(QString::fromLatin1(buttonNames[Which]));
    connect(button, &QPushButton::clicked, this, [this, Which] { AskExport(Which); });
    bottom->addWidget(button);
    column->addLayout(bottom);
    return page;
}

// Searches the frame's descendants by object name and returns null when no chart has that name.
TBarChart* TStatFrame::Chart(const char* Name) const {
    return findChild<TBarChart*>(QString::fromLatin1(Name));
}

// ---- items ------------------------------------------------------------------------------

void TStatFrame::Initialize(TPageContext& Context) {
    // FContext is set before binding. Its being non-null is what the guards in ShowToday,
    // ShowPastDay, SetDefaults and IdleUpdate test.
    FContext = &Context;
    FItems = StatItemsOf(Context.Map);
    BindItems(Context);
}

void TStatFrame::BindItems(TPageContext& Context) {
    TItemBindings& b = Context.Bindings;
    for (int p = 0; p < KStatPhases; ++p) {
        for (TPXDataItem* item : FItems.DayPhase[static_cast<size_t>(p)])
            b.Bind(item, [this, p](TPXDataItem&) {
                // Today's items only redraw while today is chosen.
                if (FDayActive < 0)
                    ShowTodayPhase(p);
            });
        for (int d = 0; d < KStatDays; ++d)
            for (TPXDataItem* item : FItems.WeekPhase[static_cast<size_t>(d)][static_cast<size_t>(p)])
                b.Bind(item, [this, d, p](TPXDataItem&) {
                    // The flag stays set until the next FillCharts. Only total-phase items mark
                    // the week chart, and a past day redraws only while it is the chosen one.
                    FUpdateWeek = FUpdateWeek || p == KStatTotal;
                    if (FDayActive == d)
                        ShowPastPhase(d, p);
                });
    }
    for (int n = 0; n < KStatOutputs; ++n) {
        b.Bind(FItems.DayOutput[static_cast<size_t>(n)], [this, n](TPXDataItem&) {
            if (FDayActive < 0)
                ShowTodayOutput(n);
        });
        // The label set here also goes into the export's output names through Names().
        b.Bind(Context.Map.OutputItem("Name", n), [this, n](TPXDataItem& Item) {
            FrmOutDayStat[static_cast<size_t>(n)]->SetLabel(ItemToText(Item));
        });
    }
    b.Bind(FItems.DayInput, [this](TPXDataItem&) {
        if (FDayActive < 0)
            ShowTodayInput();
    });
    for (int d = 0; d < KStatDays; ++d) {
        auto past = [this, d](TPXDataItem&) {
            if (FDayActive == d)
                ShowPastOutputs(d);
        };
        for (TPXDataItem* item : FItems.WeekOutput[static_cast<size_t>(d)])
            b.Bind(item, past);
        b.Bind(FItems.WeekInput[static_cast<size_t>(d)], past);
    }
    // Month and year items only mark their charts. A burst of item updates therefore costs one
    // redraw in the next idle pass.
    for (const TStatRecordItems& day : FItems.Month)
        for (TPXDataItem* item : day)
            b.Bind(item, [this](TPXDataItem&) { FUpdateMonth = true; });
    for (const TStatRecordItems& month : FItems.Year)
        for (TPXDataItem* item : month)
            b.Bind(item, [this](TPXDataItem&) { FUpdateYear = true; });
    b.Bind(FItems.DateStamp, [this](TPXDataItem&) {
        // Rebuilds every label and returns the day page to today.
        SetDateStamp(DateFromStamp(RawOf(FItems.DateStamp), QDate::currentDate()));
    });
    b.Bind(Context.Map.FDItemFB1Prod, [this](TPXDataItem& Item) {
        // The rounded value decides whether the pulse input's frame counts production.
        FrmFBDayStat->SetCountsProduction(CountsProduction(RoundEven(Item.Value())));
    });
}

void TStatFrame::SetDefaults() {
    // Before Initialize there is no map, and FItems has nothing to write.
    if (!FContext)
        return;
    for (TPXDataItem* item : FItems.Values())
        FContext->Map.SetRaw(item, 0);
}

// ---- the day page -----------------------------------------------------------------------

void TStatFrame::SetDateStamp(const QDate& Date) {
    FDateStamp = Date;
    // The chooser is rebuilt each time. Entry 0 is today and entries 1 to KStatDays are the past
    // days that ShowEntry expects.
    const QStringList entries = ChooserEntries(Date);
    CoBDay->clear();
    CoBDay->addItems(entries);
    QStringList week, month, year;
    for (int d = 0; d < KStatDays; ++d)
        week.append(DateText(PastDay(Date, d)));
    // The "d.M." format gives day and month without zero padding, each followed by a dot.
    for (int n = 0; n < KStatMonthDays; ++n)
        month.append(PastDay(Date, n).toString(QStringLiteral("d.M.")));
    for (int m = 0; m < KStatMonths; ++m) {
        const QDate first = PastMonth(Date, m);
        // Gives the month as two zero-padded digits, a dash and the year as four digits.
        year.append(QString::asprintf("%.2d-%.4d", first.month(), first.year()));
    }
    CHWeek->SetLabels(week);
    CHMonthProd->SetLabels(month);
    CHMonthCons->SetLabels(month);
    CHYearProd->SetLabels(year);
    CHYearCons->SetLabels(year);
    // All three charts are marked so that the next idle pass refills them under their new labels.
    FUpdateWeek = FUpdateMonth = FUpdateYear = true;
    ShowEntry(0);
}

void TStatFrame::ShowEntry(int Entry) {
    // Entry 0 or any out-of-range entry shows today. For example, entry 3 sets FDayActive to 2,
    // selects chooser index 3 and shows past day 2.
    if (Entry <= 0 || Entry > KStatDays) {
        FDayActive = -1;
        CoBDay->setCurrentIndex(0);
        ShowToday();
        return;
    }
    FDayActive = Entry - 1;
    CoBDay->setCurrentIndex(Entry);
    ShowPastDay(FDayActive);
}

void TStatFrame::ShowToday() {
    if (!FContext)
        return;
    for (int p = 0; p < KStatPhases; ++p)
        ShowTodayPhase(p);
    for (int n = 0; n < KStatOutputs; ++n)
        ShowTodayOutput(n);
    ShowTodayInput();
}

void TStatFrame::ShowPastDay(int Day) {
    if (!FContext)
        return;
    for (int p = 0; p < KStatPhases; ++p)
        ShowPastPhase(Day, p);
    ShowPastOutputs(Day);
}

void TStatFrame::ShowTodayPhase(int Phase) {
    const TStatRecordItems& items = FItems.DayPhase[static_cast<size_t>(Phase)];
    // The first three items are converted by TodayHundredths, while items[3] is passed as its raw
    // value. items[3] also supplies the produced text with its unit.
    const TStatRecord record{TodayHundredths(items[0]), TodayHundredths(items[1]), TodayHundredths(items[2]),
                             RawOf(items[3])};
    ShowPhase(Phase, record, WithUnit(*items[3], Units().KWh));
}

void TStatFrame::ShowPastPhase(int Day, int Phase) {
    const TStatRecordItems& items = FItems.WeekPhase[static_cast<size_t>(Day)][static_cast<size_t>(Phase)];
    ShowPhase(Phase, RecordOf(items), WithUnit(*items[3], Units().KWh));
}

// Every value in Hundredths is in hundredths. The bars and slices divide by 100, so 1234 becomes
// 12.34.
void TStatFrame::ShowPhase(int Phase, const TStatRecord& Hundredths, const QString& ProducedText) {
    TPhaseStatFrame* frame = FrmPhaseStat[static_cast<size_t>(Phase)];
    TDayChartFrame* chart = FrmDayChart[static_cast<size_t>(Phase)];
    auto show = [&](TPhaseStatFrame::TField Field, const QString& Text, const QColor& Colour) {
        SetText(frame->Field(Field), Text);
        SetTextColour(frame->Field(Field), Colour);
    };
    show(TPhaseStatFrame::fdSurplus, Energy2String(Hundredths.Surplus, Units().KWh),
         Hundredths.Surplus < 1 ? Colours::Blue : FSeriesColours[ssSurplus]);
    show(TPhaseStatFrame::fdConsHT, Energy2String(Hundredths.ConsHT, Units().KWh), FSeriesColours[ssConsHT]);
    show(TPhaseStatFrame::fdConsLT, Energy2String(Hundredths.ConsLT, Units().KWh), FSeriesColours[ssConsLT]);
    show(TPhaseStatFrame::fdProduced, ProducedText,
         Hundredths.Prod <= 0 ? Colours::Blue : FSeriesColours[ssProduced]);
    chart->SetBar(TDayChartFrame::brProduced, static_cast<double>(Hundredths.Prod) / 100);
    chart->SetBar(TDayChartFrame::brSurplus, static_cast<double>(Hundredths.Surplus) / 100);
    chart->SetSlice(TDayChartFrame::slConsHT, static_cast<double>(Hundredths.ConsHT) / 100);
    chart->SetSlice(TDayChartFrame::slConsLT, static_cast<double>(Hundredths.ConsLT) / 100);
    // Self-consumption is production minus surplus, floored at 0. For example, 5.00 and 1.50 give
    // 3.50, and a surplus of 6.00 on 5.00 gives 0.
    chart->SetSlice(
        TDayChartFrame::slSelfCons,
        std::max(chart->Bar(TDayChartFrame::brProduced) - chart->Bar(TDayChartFrame::brSurplus), 0.0));
    // Both the axis and the rest slices depend on every phase, so any change to one phase
    // recomputes them for all.
    UpdateProductionAxes();
    UpdateRestSlices();
}

void TStatFrame::ShowTodayOutput(int Output) {
    const int64_t energy = TodayHundredths(FItems.DayOutput[static_cast<size_t>(Output)]);
    QLineEdit* field = FrmOutDayStat[static_cast<size_t>(Output)]->Field();
    SetText(field, Energy2String(energy, Units().KWh));
    // Energy of at least one hundredth is shown in red, and anything less in blue.
    SetTextColour(field, energy >= 1 ? Colours::Red : Colours::Blue);
}

void TStatFrame::ShowTodayInput() {
    QLineEdit* field = FrmFBDayStat->Field();
    SetText(field, WithUnit(*FItems.DayInput, Units().KWh));
    // Any positive raw value is shown in red.
    SetTextColour(field, RawOf(FItems.DayInput) > 0 ? Colours::Red : Colours::Blue);
}

void TStatFrame::ShowPastOutputs(int Day) {
    auto show = [](QLineEdit* Field, TPXDataItem* Item) {
        SetText(Field, WithUnit(*Item, Units().KWh));
        SetTextColour(Field, RawOf(Item) > 0 ? Colours::Red : Colours::Blue);
    };
    for (int n = 0; n < KStatOutputs; ++n)
        show(FrmOutDayStat[static_cast<size_t>(n)]->Field(),
             FItems.WeekOutput[static_cast<size_t>(Day)][static_cast<size_t>(n)]);
    show(FrmFBDayStat->Field(), FItems.WeekInput[static_cast<size_t>(Day)]);
}

// Gives all four pies one axis maximum across every produced and surplus bar, so their bars can be
// compared. For example, tops of 3.2, 7.5 and 1.0 set every axis to 7.5.
void TStatFrame::UpdateProductionAxes() {
    double top = 0;
    for (TDayChartFrame* chart : FrmDayChart)
        top = std::max({top, chart->Bar(TDayChartFrame::brProduced), chart->Bar(TDayChartFrame::brSurplus)});
    for (TDayChartFrame* chart : FrmDayChart)
        chart->SetAxisMax(top);
}

// used sums the self-consumption, high-tariff and low-tariff slices of each phase. PieRestSlices
// returns three values, which go to charts 0 to 2 only, so the total chart's rest slice is left
// unchanged.
void TStatFrame::UpdateRestSlices() {
    std::array<double, KStatPhases> used{};
    for (size_t i = 0; i < used.size(); ++i)
        for (int slice : {TDayChartFrame::slSelfCons, TDayChartFrame::slConsHT, TDayChartFrame::slConsLT})
            used[i] += FrmDayChart[i]->Slice(slice);
    const std::array<double, 3> rest = PieRestSlices(used);
    for (size_t i = 0; i < rest.size(); ++i)
        FrmDayChart[i]->SetSlice(TDayChartFrame::slRest, rest[i]);
}

// ---- idle pass: charts and the erase button ---------------------------------------------

void TStatFrame::FillCharts() {
    // Each day's point comes from that day's total-phase record, converted from hundredths.
    if (FUpdateWeek) {
        for (int d = 0; d < KStatDays; ++d) {
            const auto values = SeriesValues(RecordOf(FItems.WeekPhase[static_cast<size_t>(d)][KStatTotal]));
            for (int s = 0; s < KStatSeries; ++s)
                CHWeek->SetValue(s, d, static_cast<double>(values[static_cast<size_t>(s)]) / 100);
        }
        CHWeek->Redraw();
    }
    auto fill = [](TBarChart* Produced, TBarChart* Consumed, const auto& Records) {
        for (size_t i = 0; i < Records.size(); ++i) {
            const auto values = SeriesValues(RecordOf(Records[i]));
            const int point = static_cast<int>(i);
            for (int s = 0; s < KStatSeries; ++s)
                (s < ssSelfCons ? Produced : Consumed)
                    ->SetValue(s < ssSelfCons ? s : s - ssSelfCons, point,
                               static_cast<double>(values[static_cast<size_t>(s)]) / 100);
        }
        Produced->Redraw();
        Consumed->Redraw();
    };
    if (FUpdateMonth)
        fill(CHMonthProd, CHMonthCons, FItems.Month);
    if (FUpdateYear)
        fill(CHYearProd, CHYearCons, FItems.Year);
    // All three flags are cleared after each pass, including those that were not set.
    FUpdateWeek = FUpdateMonth = FUpdateYear = false;
}

// Runs on every idle pass. Charts and pies are redrawn here rather than on each item update.
void TStatFrame::IdleUpdate(const TIdleState&) {
    if (!FContext)
        return;
    FillCharts();
    for (TDayChartFrame* chart : FrmDayChart)
        chart->Redraw();
    const TConnectionSession& s = FContext->Session;
    const TLinkStatus& link = s.Link();
    // Erasing is allowed only while connected, with nothing queued, data already received, and
    // both reading and writing enabled.
    BUErase->setEnabled(s.Connected() && !link.Queued && link.DataReceived && s.ReadEnabled() &&
                        s.WriteEnabled());
}

void TStatFrame::AskErase() {
    // No is the default answer, and anything other than Yes cancels.
    if (ShowMessage(this, TMsgIcon::Question, FTexts.Text("query_resetstats"), TMsgAnswer::No) !=
        TMsgAnswer::Yes)
        return;
    // Asks the session to write 1 to the reset item immediately. If the write is refused, the busy
    // message is shown.
    if (!FContext->Session.WriteNow(FItems.Reset, 1))
        ShowMessage(this, TMsgIcon::Stop, FTexts.Text("err_statbusy"));
}

// ---- export -----------------------------------------------------------------------------

TStatNames TStatFrame::Names() const {
    TStatNames names = DefaultStatNames();
    names.Date = FTexts.Text("stat_date");
    names.Note = FTexts.Text("stat_note");
    names.Series = FSeriesNames;
    for (int n = 0; n < KStatOutputs; ++n) {
        const TOutDayStatFrame* frame = FrmOutDayStat[static_cast<size_t>(n)];
        // Each output name is its caption followed by the user's label in parentheses.
        names.Outputs[static_cast<size_t>(n)] =
            QStringLiteral("%1 (%2)").arg(frame->Caption(), frame->Label());
    }
    names.Input = FrmFBDayStat->Caption();
    return names;
}

bool TStatFrame::Export(TExport Which, const QString& FileName) {
    const TStatTables tables = TablesOf(FItems);
    const TStatNames names = Names();
    // Any value other than exWeek or exMonth goes to YearRows.
    const TCsvRows rows = Which == exWeek    ? WeekRows(tables, names, FDateStamp)
                          : Which == exMonth ? MonthRows(tables, names, FDateStamp)
                                             : YearRows(tables, names, FDateStamp);
    if (WriteCsvFile(FileName, rows))
        return true;
    ShowMessage(this, TMsgIcon::Stop, FTexts.Text("err_stat_export"));
    return false;
}

void TStatFrame::AskExport(TExport Which) {
    static const char* const files[] = {"stat_file_week", "stat_file_month", "stat_file_year"};
    // The folder is created so that the dialog can open inside it.
    QDir().mkpath(FExportFolder);
    const QString name = QFileDialog::getSaveFileName(
        this, QString(), QDir(FExportFolder).filePath(FTexts.Text(files[Which]) + QStringLiteral(".csv")),
        FileDialogFilter(FTexts.Text("stat_csv_files")));
    // The name is empty when the dialog is cancelled.
    if (name.isEmpty())
        return;
    // The next export starts in the folder of the file just chosen.
    FExportFolder = QFileInfo(name).absolutePath();
    Export(Which, name);
}
