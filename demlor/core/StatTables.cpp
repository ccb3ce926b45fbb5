/*
 * Turns the unit's statistics tables into chart inputs and export files. Dates come from the
 * statistics date stamp, pie slices from used energies, and the week, month and year tables become
 * rows of fields. CsvText joins those rows into semicolon-separated UTF-8 and WriteCsvFile stores
 * it. Every energy becomes text through HundredthsText and every header label passes CsvLabel, so
 * the row builders format nothing themselves.
 */
#include "StatTables.h"

#include <QSaveFile>

#include <algorithm>
#include <cmath>

int64_t SelfConsumption(const TStatRecord& Record) {
    // Production minus what was sent out is what the house used. A surplus above production, e.g.
    // Prod 120 with Surplus 150, gives 0 instead of -30.
    return std::max<int64_t>(Record.Prod - Record.Surplus, 0);
}

std::array<int64_t, KStatSeries> SeriesValues(const TStatRecord& Record) {
    // The order matches TStatSeries and Names.Series, so index i here and in the names describe
    // the same column.
    return {Record.Prod, Record.Surplus, SelfConsumption(Record), Record.ConsHT, Record.ConsLT};
}

QDate DateFromStamp(int64_t Stamp, const QDate& Today) {
    // Zero, negative values and anything wider than 32 bits cannot be a stamp, so Today is
    // returned.
    if (Stamp <= 0 || Stamp > 0xFFFFFFFFLL)
        return Today;
    // Year from bit 16 up, month from bits 8 to 15, day from the low byte. A month of 13 or a day
    // of 32 gives an invalid QDate and again Today.
    const QDate date(static_cast<int>(Stamp >> 16), static_cast<int>((Stamp >> 8) & 0xFF),
                     static_cast<int>(Stamp & 0xFF));
    return date.isValid() ? date : Today;
}

QDate PastDay(const QDate& Stamp, int Day) {
    // Day 0 is one day back and day 6 seven days back, so the statistics date itself is never a
    // table row.
    return Stamp.addDays(-(Day + 1));
}

QDate PastMonth(const QDate& Stamp, int Month) {
    // Stepping back a day first means a stamp on the 1st makes month 0 the previous month, while a
    // stamp on any later day makes it the stamp's own month.
    const QDate before = Stamp.addDays(-1);
    return QDate(before.year(), before.month(), 1).addMonths(-Month);
}

QString DateText(const QDate& Date) {
    return Date.toString(QStringLiteral("d.M.yyyy"));
}

QString ChooserText(const QDate& Date) {
    return Date.toString(QStringLiteral("d.MM.yyyy"));
}

QStringList ChooserEntries(const QDate& Stamp) {
    // Eight entries: the stamp first, then the week table's days in the order of its rows.
    QStringList entries{ChooserText(Stamp)};
    for (int d = 0; d < KStatDays; ++d)
        entries.append(ChooserText(PastDay(Stamp, d)));
    return entries;
}

std::array<double, 3> PieRestSlices(const std::array<double, KStatPhases>& Used) {
    double total = Used[0] + Used[1] + Used[2];
    // When all three phases are zero, the phase-sum entry stands in.
    if (total == 0)
        total = Used[KStatTotal];
    std::array<double, 3> rest{};
    for (size_t i = 0; i < rest.size(); ++i) {
        // Nothing used at all: each pie gets only KTinySlice as its rest.
        if (total <= 0) {
            rest[i] = KTinySlice;
            continue;
        }
        const double share = std::min(Used[i] / total, 1.0);
        // A share that rounds to more than 359 of 360 degrees gets a tiny rest, so the pie shows
        // full. Otherwise the rest is total minus the phase's part. For example, Used {10, 20, 30,
        // 60} gives rests {50, 40, 30}, so L1 shows 10 against 50.
        rest[i] = std::nearbyint(360 * share) > 359 ? KTinySlice : total - Used[i];
    }
    return rest;
}

TStatNames DefaultStatNames() {
    TStatNames names;
    names.Series = {QStringLiteral("Produced"), QStringLiteral("Surplus"), QStringLiteral("Self cons."),
                    QStringLiteral("Cons. VT"), QStringLiteral("Cons. NT")};
    names.Phases = {QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3"),
                    QStringLiteral("L1+L2+L3")};
    names.Input = QStringLiteral("FB");
    names.Note = QStringLiteral("Estimated values only! No exact data from utility meters available!");
    return names;
}

QString InputCaption(bool CountsProduction) {
    return InputCaption(CountsProduction, QStringLiteral("FB"), QStringLiteral("counts prod."));
}

QString InputCaption(bool CountsProduction, const QString& Input, const QString& CountsProd) {
    return CountsProduction ? QStringLiteral("%1 (%2)").arg(Input, CountsProd) : Input;
}

QString HundredthsText(int64_t Raw) {
    // The sign is written apart from the magnitude so small negatives keep it: -5 gives "-0.05",
    // and -1234 gives "-12.34".
    const int64_t magnitude = Raw < 0 ? -Raw : Raw;
    return QStringLiteral("%1%2.%3")
        .arg(Raw < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString CsvLabel(const QString& Text) {
    static const QString starts = QStringLiteral("=+-@\t\r");
    // Empty text stays empty, and only the first character counts, so "1+2" passes unchanged.
    return !Text.isEmpty() && starts.contains(Text.front()) ? QLatin1Char('\'') + Text : Text;
}

namespace {

QStringList SeriesHeader(const TStatNames& Names, const QString& Phase) {
    QStringList header;
    for (const QString& series : Names.Series)
        header.append(CsvLabel(QStringLiteral("%1 (%2)").arg(series, Phase)));
    return header;
}

QStringList RecordFields(const TStatRecord& Record) {
    QStringList fields;
    for (int64_t value : SeriesValues(Record))
        fields.append(HundredthsText(value));
    return fields;
}

// Header and lines of a file with the five series of the phase sum per date.
template <size_t N, typename DateOf>
TCsvRows TotalRows(const std::array<TStatRecord, N>& Records, const TStatNames& Names, DateOf Date) {
    TCsvRows rows{QStringList{CsvLabel(Names.Date)} + SeriesHeader(Names, Names.Phases[KStatTotal])};
    for (size_t i = 0; i < N; ++i)
        rows.push_back(QStringList{DateText(Date(static_cast<int>(i)))} + RecordFields(Records[i]));
    rows.push_back({Names.Note});
    return rows;
}

QString Escaped(const QString& Field) {
    static const QString special = QStringLiteral(";\"\n\r");
    if (std::none_of(Field.begin(), Field.end(), [](QChar c) { return special.contains(c); }))
        return Field;
    QString quoted = Field;
    // Inner quotes are doubled before wrapping: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

TCsvRows WeekRows(const TStatTables& Tables, const TStatNames& Names, const QDate& Stamp) {
    // Columns: date, five series for each of four phases, one per output name and the input, 34 in
    // all. Each line below fills them in this order.
    QStringList header{CsvLabel(Names.Date)};
    for (const QString& phase : Names.Phases)
        header += SeriesHeader(Names, phase);
    for (const QString& output : Names.Outputs)
        header.append(CsvLabel(output));
    header.append(CsvLabel(Names.Input));
    TCsvRows rows{header};
    for (int d = 0; d < KStatDays; ++d) {
        QStringList line{DateText(PastDay(Stamp, d))};
        for (const TStatRecord& phase : Tables.Week[static_cast<size_t>(d)])
            line += RecordFields(phase);
        for (int64_t output : Tables.WeekOutput[static_cast<size_t>(d)])
            line.append(HundredthsText(output));
        line.append(HundredthsText(Tables.WeekInput[static_cast<size_t>(d)]));
        rows.push_back(line);
    }
    rows.push_back({Names.Note});
    return rows;
}

TCsvRows MonthRows(const TStatTables& Tables, const TStatNames& Names, const QDate& Stamp) {
    return TotalRows(Tables.Month, Names, [&](int Day) { return PastDay(Stamp, Day); });
}

TCsvRows YearRows(const TStatTables& Tables, const TStatNames& Names, const QDate& Stamp) {
    return TotalRows(Tables.Year, Names, [&](int Month) { return PastMonth(Stamp, Month); });
}

QByteArray CsvText(const TCsvRows& Rows) {
    QString text;
    for (const QStringList& row : Rows) {
        // Every field, the last included, ends with ";", so the one-field note row becomes
        // "text;".
        for (const QString& field : row)
            text += Escaped(field) + QLatin1Char(';');
        text += QLatin1Char('\n');
    }
    return text.toUtf8();
}

bool WriteCsvFile(const QString& FileName, const TCsvRows& Rows) {
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = CsvText(Rows);
    if (file.write(text) != text.size()) {
        // A short write discards the temporary file, so an existing FileName is left as it was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
