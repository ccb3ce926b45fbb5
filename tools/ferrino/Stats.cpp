// ferrino stats: the statistics export of the window, from the unit's tables.
#include "StatItems.h"
#include "UnitLink.h"

#include <QDate>

int RunStats(const QStringList& Arguments) {
    TCommandLine line(QStringLiteral("stats"),
                      QStringLiteral("Reads the unit's energy statistics and writes the week, month or year "
                                     "table as the configurator's CSV export."));
    line.AddLinkOptions(false);
    line.AddPositional(QStringLiteral("TABLE"), QStringLiteral("week, month or year."),
                       QStringLiteral("{week|month|year}"));
    line.AddPositional(QStringLiteral("FILE.csv"), QStringLiteral("The CSV file to write."));
    // positional[0] and positional[1] are read by index straight after, so this relies on Parse
    // returning both.
    const QStringList positional = line.Parse(Arguments, 2);
    const QString table = positional[0], file = positional[1];
    using TRows = TCsvRows (*)(const TStatTables&, const TStatNames&, const QDate&);
    // Picks the row builder by table name: "month" selects MonthRows. Any other word gives
    // nullptr, which is rejected before any port is opened.
    const TRows rows = table == QLatin1String("week")    ? WeekRows
                       : table == QLatin1String("month") ? MonthRows
                       : table == QLatin1String("year")  ? YearRows
                                                         : nullptr;
    if (!rows)
        UsageError(QStringLiteral("stats takes week, month or year, not \"%1\".").arg(table));
    TUnitLink unit(line.LinkOptions());
    unit.Open();
    // ReadAll waits until the whole configuration has been read, so the statistics tables are
    // complete before the export.
    unit.Connect(TUnitNeed::ReadAll);
    const TStatItems items = StatItemsOf(unit.Map());
    // The unit's own date stamp sets the table's date, and today's date is what DateFromStamp gets
    // to fall back on.
    const QDate stamp = DateFromStamp(RawOf(items.DateStamp), QDate::currentDate());
    if (!WriteCsvFile(file, rows(TablesOf(items), StatNamesOf(unit.Map()), stamp)))
        UnitError(QStringLiteral("Cannot create or save the file %1 with statistics.").arg(file));
    Out(QStringLiteral("Saved the %1 statistics of the unit on %2 to %3.")
            .arg(table, unit.Options().Port, file));
    return esOk;
}
