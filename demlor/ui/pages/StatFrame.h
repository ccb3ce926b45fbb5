#pragma once
// The statistics frame: pages "Day", "Week", "Month" and "Year". Item updates change numbers
// and chart values at once; charts are redrawn in the idle pass, only those whose values
// changed. The day page shows today or one of the seven days before.
#include "LanguageKeys.h"
#include "StatItems.h"
#include "StatTables.h"

#include <QColor>
#include <QDate>
#include <QTabWidget>

#include <array>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class TBarChart;
class TDayChartFrame;
class TInDayStatFrame;
class TOutDayStatFrame;
class TPhaseStatFrame;
class TStatLegendFrame;
struct TIdleState;
struct TPageContext;

class TStatFrame : public QTabWidget {
    Q_OBJECT
public:
    enum TExport { exWeek, exMonth, exYear };

    explicit TStatFrame(QWidget* Parent = nullptr);
    void Initialize(TPageContext& Context);
    void IdleUpdate(const TIdleState& State);
    void SetDefaults();
    void Localize(const TLanguageTexts& Texts);
    // Where the save dialog of the exports starts.
    void SetExportFolder(const QString& Folder) { FExportFolder = Folder; }

    TOutDayStatFrame* OutDayStat(int Index) const { return FrmOutDayStat[static_cast<size_t>(Index)]; }
    TInDayStatFrame* InputDayStat() const { return FrmFBDayStat; }
    TDayChartFrame* DayChart(int Index) const { return FrmDayChart[static_cast<size_t>(Index)]; }
    TBarChart* Chart(const char* Name) const;
    QDate DateStamp() const { return FDateStamp; }
    // -1 while today is shown, else the past day 0 (yesterday) ... 6.
    int DayActive() const { return FDayActive; }
    // Chooser entry 0 is today, entry k the past day k - 1.
    void ShowEntry(int Entry);
    // Writes the file; a failure is told to the user and leaves no file.
    bool Export(TExport Which, const QString& FileName);

private:
    QWidget* BuildDayPage();
    QHBoxLayout* BuildDayChooser();
    QWidget* BuildChartPage(int Index, const std::vector<TBarChart*>& Charts, TExport Which);
    QWidget* BuildOutputPanel(int First);
    void BindItems(TPageContext& Context);

    void SetDateStamp(const QDate& Date);
    void ShowToday();
    void ShowPastDay(int Day);
    void ShowTodayPhase(int Phase);
    void ShowPastPhase(int Day, int Phase);
    void ShowPhase(int Phase, const TStatRecord& Hundredths, const QString& ProducedText);
    void ShowTodayOutput(int Output);
    void ShowTodayInput();
    void ShowPastOutputs(int Day);
    void UpdateProductionAxes();
    void UpdateRestSlices();
    void FillCharts();
    void AskErase();
    void AskExport(TExport Which);
    TStatNames Names() const;

    TPageContext* FContext = nullptr;
    TLanguageTexts FTexts;
    TStatItems FItems;
    QDate FDateStamp;
    int FDayActive = -1;
    bool FUpdateWeek = true, FUpdateMonth = true, FUpdateYear = true;
    QString FExportFolder;
    std::array<QString, KStatSeries> FSeriesNames;
    std::array<QColor, KStatSeries> FSeriesColours;

    std::array<TPhaseStatFrame*, KStatPhases> FrmPhaseStat{};
    std::array<TDayChartFrame*, KStatPhases> FrmDayChart{};
    std::array<TOutDayStatFrame*, KStatOutputs> FrmOutDayStat{};
    TInDayStatFrame* FrmFBDayStat{};
    std::array<TStatLegendFrame*, 4> FrmLegend{};
    TBarChart *CHWeek{}, *CHMonthProd{}, *CHMonthCons{}, *CHYearProd{}, *CHYearCons{};
    QComboBox* CoBDay{};
    QLabel *LBOutputs{}, *LBInputs{}, *LBNote{}, *LBShowDay{};
    QPushButton* BUErase{};
    std::vector<QPushButton*> FExportButtons;
};
