#pragma once
// The unit's energy statistics as plain numbers (raw hundredths of a kWh), the dates they
// belong to and the CSV files made of them. QtCore only, so a command-line tool can export too.
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int KStatPhases = 4; // L1, L2, L3 and their sum
inline constexpr int KStatTotal = 3;
inline constexpr int KStatDays = 7;
inline constexpr int KStatMonthDays = 31;
inline constexpr int KStatMonths = 12;
inline constexpr int KStatOutputs = 12;
inline constexpr int KStatSeries = 5;
// Today's phase and output energies count 1/3600 of a hundredth kWh.
inline constexpr int64_t KEnergyMultiplier = 3600;

// The chart series in their fixed order.
enum TStatSeries { ssProduced, ssSurplus, ssSelfCons, ssConsHT, ssConsLT };

struct TStatRecord {
    int64_t Surplus = 0, ConsHT = 0, ConsLT = 0, Prod = 0;
};

// What production covered in the house itself: never negative.
int64_t SelfConsumption(const TStatRecord& Record);
// The record's values in series order.
std::array<int64_t, KStatSeries> SeriesValues(const TStatRecord& Record);

struct TStatTables {
    std::array<std::array<TStatRecord, KStatPhases>, KStatDays> Week{};
    std::array<std::array<int64_t, KStatOutputs>, KStatDays> WeekOutput{};
    std::array<int64_t, KStatDays> WeekInput{};
    std::array<TStatRecord, KStatMonthDays> Month{};
    std::array<TStatRecord, KStatMonths> Year{};
};

// "StatDateStamp" is year·65536 + month·256 + day; anything that is no date becomes Today.
QDate DateFromStamp(int64_t Stamp, const QDate& Today);
// Day d of the week and month tables (0 = the day before the statistics date).
QDate PastDay(const QDate& Stamp, int Day);
// Month m of the year table: the 1st of the month m months before the month of the day
// before the statistics date.
QDate PastMonth(const QDate& Stamp, int Month);
// "d.m.yyyy" (charts and files) and "d.mm.yyyy" (the day chooser).
QString DateText(const QDate& Date);
QString ChooserText(const QDate& Date);
// The statistics date and the seven days before it.
QStringList ChooserEntries(const QDate& Stamp);

// Rest slices of the three phase pies from the pies' used parts (self-consumption + HT + LT)
// of L1, L2, L3 and the sum: each phase pie shows the phase's share of the whole consumption.
inline constexpr double KTinySlice = 1e-10;
std::array<double, 3> PieRestSlices(const std::array<double, KStatPhases>& Used);

// Texts of the export files, already localized.
struct TStatNames {
    QString Date = QStringLiteral("date");
    std::array<QString, KStatSeries> Series;
    std::array<QString, KStatPhases> Phases;
    std::array<QString, KStatOutputs> Outputs; // output name and its label
    QString Input;
    QString Note;
};
TStatNames DefaultStatNames();
// The pulse input's caption: "FB", or "FB (counts prod.)" while it counts production.
QString InputCaption(bool CountsProduction);
QString InputCaption(bool CountsProduction, const QString& Input, const QString& CountsProd);

using TCsvRows = std::vector<QStringList>;
TCsvRows WeekRows(const TStatTables& Tables, const TStatNames& Names, const QDate& Stamp);
TCsvRows MonthRows(const TStatTables& Tables, const TStatNames& Names, const QDate& Stamp);
TCsvRows YearRows(const TStatTables& Tables, const TStatNames& Names, const QDate& Stamp);

// Raw hundredths as "-12.34": C locale whatever the user's separator.
QString HundredthsText(int64_t Raw);
// A label for a file a spreadsheet opens: a leading "=", "+", "-", "@", tab or carriage
// return gets a "'" so it is never run as a formula.
QString CsvLabel(const QString& Text);
// Every field followed by ";", quoted where it holds ";", a quote or a line break.
QByteArray CsvText(const TCsvRows& Rows);
// Written to a temporary file beside FileName and renamed: a failed export leaves no file.
bool WriteCsvFile(const QString& FileName, const TCsvRows& Rows);
