// ferrino watch: live values, one line per change or CSV rows, until Ctrl+C.
#include "ConfigFile.h"
#include "Conversions.h"
#include "Terminal.h"
#include "UnitLink.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>

namespace {

// Used when --items is not given.
const QStringList KDefaultItems{QStringLiteral("PowerL1"), QStringLiteral("PowerL2"),
                                QStringLiteral("PowerL3"), QStringLiteral("PowerSum")};

// Numbers with a decimal point whatever the locale, so that files read the same everywhere.
QString PlainValue(const TDeviceMap& Map, TPXDataItem& Item) {
    // Items with several values and non-decimal formats use their configuration-file text.
    if (Item.Count() > 1 || Item.Format() != pxdfDec)
        return ItemFileText(Map, Item);
    const double multiplier = Item.Multiplier();
    // With a multiplier of 1 the value is rounded by RoundEven. Otherwise it is scaled and printed
    // with Digits decimals, a negative count becoming 0: 1234 × 0.1 with one digit gives "123.4".
    if (multiplier == 1)
        return QString::number(RoundEven(Item.Value()));
    return QString::number(Item.Value() * multiplier, 'f', std::max(Item.Digits(), 0));
}

QString CsvField(const QString& Text) {
    // Quotes only when needed and doubles inner quotes: 1,5 gives "1,5", and He said "x" gives "He
    // said ""x""".
    if (!Text.contains(QLatin1Char(',')) && !Text.contains(QLatin1Char('"')) &&
        !Text.contains(QLatin1Char('\n')))
        return Text;
    QString quoted = Text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString Now() {
    return QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
}

std::vector<TPXDataItem*> WatchedItems(const TDeviceMap& Map, const QStringList& Idents) {
    std::vector<TPXDataItem*> items;
    for (const QString& ident : Idents) {
        // Names are trimmed, so "PowerL1, PowerL2" works. An unknown name ends with a usage error
        // before any port is touched, because this runs before Connect.
        TPXDataItem* item = Map.ByIdent(ident.trimmed());
        if (!item)
            UsageError(
                QStringLiteral("There is no item \"%1\" (names as in configuration files, e.g. PowerL1).")
                    .arg(ident.trimmed()));
        items.push_back(item);
    }
    return items;
}

} // namespace

int RunWatch(const QStringList& Arguments) {
    TCommandLine line(QStringLiteral("watch"),
                      QStringLiteral("Shows live values until Ctrl+C: one line per change, or with --csv one "
                                     "CSV row with a timestamp whenever a value changed."));
    line.AddLinkOptions(false);
    line.Parser().addOptions(
        {{QStringLiteral("items"),
          QStringLiteral("Comma-separated item names (default PowerL1,PowerL2,PowerL3,PowerSum)."),
          QStringLiteral("a,b,...")},
         {QStringLiteral("csv"), QStringLiteral("CSV rows: time and one column per item.")},
         {QStringLiteral("seconds"), QStringLiteral("Stop after S seconds (default: at Ctrl+C)."),
          QStringLiteral("S")}});
    line.Parse(Arguments, 0);
    const TLinkOptions options = line.LinkOptions();
    const bool csv = line.IsSet(QStringLiteral("csv"));
    // Accepts 1 second up to 365 days; 0 means run until Ctrl+C.
    const int seconds =
        line.IsSet(QStringLiteral("seconds"))
            ? BoundedNumber(QStringLiteral("seconds"), line.Value(QStringLiteral("seconds")), 1, 86400 * 365)
            : 0;
    const QStringList idents =
        line.IsSet(QStringLiteral("items"))
            ? line.Value(QStringLiteral("items")).split(QLatin1Char(','), Qt::SkipEmptyParts)
            : KDefaultItems;
    TUnitLink unit(options);
    unit.Open();
    const std::vector<TPXDataItem*> items = WatchedItems(unit.Map(), idents);
    if (items.empty())
        UsageError(QStringLiteral("--items names no item."));
    // Readable is enough; the full configuration does not have to be read.
    unit.Connect(TUnitNeed::Readable);

    const TDeviceMap& map = unit.Map();
    const auto show = [&](TPXDataItem& Item) {
        Out(QStringLiteral("%1 %2 %3")
                .arg(Now(), QString::fromStdString(Item.Title()), PlainValue(map, Item)));
    };
    // Starts true so that the first tick writes a row with the starting values.
    bool changed = true;
    // Updates of items that are not watched are ignored. In CSV mode an update only sets the flag,
    // and the next tick writes one row however many updates came in between.
    QObject::connect(&unit.Session(), &TConnectionSession::ItemUpdated, &unit, [&](TPXDataItem& Item) {
        if (std::find(items.begin(), items.end(), &Item) == items.end())
            return;
        if (csv)
            changed = true;
        else
            show(Item);
    });
    // Where the values start: the header and first row, or one line per item.
    if (csv)
        Out(QStringLiteral("time,") + idents.join(QLatin1Char(',')));
    else
        for (TPXDataItem* item : items)
            show(*item);
    QElapsedTimer timer;
    timer.start();
    // Ends at Ctrl+C or after --seconds; a lost unit ends it with an error.
    const auto tick = [&] {
        if (csv && changed) {
            QStringList row{Now()};
            for (TPXDataItem* item : items)
                row << CsvField(PlainValue(map, *item));
            Out(row.join(QLatin1Char(',')));
            changed = false;
        }
        // This lambda is WaitUntil's Done, so it runs on every pass of the loop. seconds * 1000LL
        // is 64-bit, since a year in milliseconds does not fit in an int.
        return Interrupted() || (seconds > 0 && timer.elapsed() >= seconds * 1000LL);
    };
    try {
        // With INT_MAX ms the time limit cannot in practice end the watch, so no timeout text is
        // needed.
        unit.WaitUntil(tick, INT_MAX, QString());
    } catch (const TCliError&) {
        // An error raised after Ctrl+C, such as the link ending as the watch stops, counts as a
        // normal end; any other error goes on to main.
        if (!Interrupted())
            throw;
    }
    return esOk;
}
