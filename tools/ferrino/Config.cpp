// ferrino backup and restore: the unit's whole configuration to and from a configuration file,
// the same file the window opens and saves.
#include "ConfigFile.h"
#include "Conversions.h"
#include "Priorities.h"
#include "UnitLink.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The time allowed for the unit to report that it stored the configuration.
constexpr int KWriteMs = 60000;

// Values set from a file are local: the session runs no firmware check on them.
class TLocalEdit {
public:
    // The local-edit flag is set for this object's lifetime and cleared on every exit, including
    // the UnitError throws in LoadWholeFile.
    explicit TLocalEdit(TConnectionSession& Session) : FSession(Session) { FSession.SetLocalEdit(true); }
    ~TLocalEdit() { FSession.SetLocalEdit(false); }
    // Not copyable, so the flag is cleared exactly once.
    TLocalEdit(const TLocalEdit&) = delete;
    TLocalEdit& operator=(const TLocalEdit&) = delete;

private:
    TConnectionSession& FSession;
};

// Loads the whole file or refuses it: a restore never writes part of a configuration.
void LoadWholeFile(TUnitLink& Unit, const QString& FileName) {
    const TLocalEdit local(Unit.Session());
    const TConfigLoadResult result = LoadConfigFile(Unit.Map(), FileName);
    if (!result.Ok)
        UnitError(QStringLiteral("%1: %2").arg(FileName, result.Error));
    // Warnings and items without a number refuse the file instead of being reported, so nothing
    // partial is written.
    if (!result.Warning.isEmpty())
        UnitError(QStringLiteral("%1 is damaged: %2 Nothing was written.").arg(FileName, result.Warning));
    if (!result.Ignored.isEmpty())
        UnitError(QStringLiteral("%1 is damaged: %2 hold(s) no number. Nothing was written.")
                      .arg(FileName, result.Ignored.join(QStringLiteral(", "))));
}

QString FirmwareType(TUnitLink& Unit) {
    // Reads the type item from the map, so it gives the file's type right after a load and the
    // unit's type after a read.
    return QString::fromStdString(Unit.Map().FDItemFWType->ValueAsText()).trimmed();
}

struct TDifference {
    QString Ident, Sent, Unit;
};

// Compares by position, so both lists must come from ParameterTexts on the same map; it stops at
// the shorter list.
std::vector<TDifference> Differences(const std::vector<TItemText>& Sent, const std::vector<TItemText>& Back) {
    std::vector<TDifference> differences;
    for (size_t i = 0; i < Sent.size() && i < Back.size(); ++i)
        if (Sent[i].Text != Back[i].Text)
            differences.push_back({Sent[i].Ident, Sent[i].Text, Back[i].Text});
    return differences;
}

void WriteAndReadBack(TUnitLink& Unit, bool Reset) {
    TConnectionSession& s = Unit.Session();
    bool written = false;
    // The connection is kept so it can be dropped after the wait; the lambda holds a reference to
    // the local written.
    const QMetaObject::Connection done =
        QObject::connect(&s, &TConnectionSession::ConfigWritten, [&written] { written = true; });
    s.StartWrite(Reset);
    Unit.WaitUntil([&] { return written; }, KWriteMs,
                   QStringLiteral("The unit did not store the configuration in time"));
    QObject::disconnect(done);
    // The session reads everything again after the write; wait for all of it.
    Unit.WaitUntil(
        [&] { return s.Link().DataReceived && !s.Link().Queued && s.State() == TSessionState::Online; },
        Unit.Options().ConnectSeconds * 1000, QStringLiteral("The configuration was not read back in time"));
}

// Prints the result as JSON or as text, then throws if any item differs, so the exit status is 1
// after the report has been printed.
void Report(const TLinkOptions& Options, const QString& FileName, size_t Written,
            const std::vector<TDifference>& Differences) {
    if (Options.Json) {
        QJsonArray list;
        for (const TDifference& d : Differences)
            list.append(QJsonObject{{QStringLiteral("item"), d.Ident},
                                    {QStringLiteral("written"), d.Sent},
                                    {QStringLiteral("read_back"), d.Unit}});
        OutRaw(QJsonDocument(QJsonObject{{QStringLiteral("file"), FileName},
                                         {QStringLiteral("port"), Options.Port},
                                         {QStringLiteral("items"), static_cast<qint64>(Written)},
                                         {QStringLiteral("ok"), Differences.empty()},
                                         {QStringLiteral("differences"), list}})
                   .toJson(QJsonDocument::Indented));
    } else {
        for (const TDifference& d : Differences)
            Out(QStringLiteral("%1: written \"%2\", read back \"%3\"").arg(d.Ident, d.Sent, d.Unit));
        if (Differences.empty())
            Out(QStringLiteral("Restored %1 to the unit on %2: %3 items written and read back equal.")
                    .arg(FileName, Options.Port)
                    .arg(Written));
    }
    if (!Differences.empty())
        UnitError(QStringLiteral("%1 of %2 items differ after writing %3 to the unit on %4.")
                      .arg(Differences.size())
                      .arg(Written)
                      .arg(FileName, Options.Port));
}

} // namespace

int RunBackup(const QStringList& Arguments) {
    TCommandLine line(QStringLiteral("backup"),
                      QStringLiteral("Reads the unit's whole configuration and saves it to a configuration "
                                     "file (*.dmr) that the configurator opens."));
    line.AddLinkOptions(false);
    line.AddPositional(QStringLiteral("FILE.dmr"), QStringLiteral("The configuration file to write."));
    // Parse demands exactly one argument, so front always exists.
    const QString file = line.Parse(Arguments, 1).front();
    TUnitLink unit(line.LinkOptions());
    unit.Open();
    // ReadAll waits until the whole configuration has been read before the map is saved.
    unit.Connect(TUnitNeed::ReadAll);
    QString error;
    if (!SaveConfigFile(unit.Map(), file, &error))
        UnitError(QStringLiteral("Cannot write the file %1: %2").arg(file, error));
    Out(QStringLiteral("Saved the configuration of the unit on %1 to %2.").arg(unit.Options().Port, file));
    return esOk;
}

int RunRestore(const QStringList& Arguments) {
    TCommandLine line(QStringLiteral("restore"),
                      QStringLiteral("Writes a configuration file to the unit, reads the configuration back "
                                     "and compares every item written; any difference is an error."));
    line.AddLinkOptions(true);
    line.Parser().addOptions(
        {{QStringLiteral("reset"), QStringLiteral("The unit restarts after storing the configuration.")},
         {QStringLiteral("force"),
          QStringLiteral("Write the file even when it was saved from a unit of another firmware type.")}});
    line.AddPositional(QStringLiteral("FILE.dmr"), QStringLiteral("The configuration file to write."));
    const QString file = line.Parse(Arguments, 1).front();
    const TLinkOptions options = line.LinkOptions();
    TUnitLink unit(options);
    unit.Open();
    // A file that cannot be written whole is refused before the port is touched.
    LoadWholeFile(unit, file);
    // Captured right after loading the file, before Connect fills the map with the unit's values.
    const QString fileType = FirmwareType(unit);
    unit.Connect(TUnitNeed::ReadAll);
    const QString unitType = FirmwareType(unit);
    if (fileType != unitType && !line.IsSet(QStringLiteral("force")))
        UnitError(
            QStringLiteral("%1 was saved from a unit of firmware type \"%2\", the unit on %3 is of type "
                           "\"%4\": nothing was written (--force writes it anyway).")
                .arg(file, fileType, options.Port, unitType));
    // Connect replaced the file's values with the unit's, so the file is loaded again before
    // writing.
    LoadWholeFile(unit, file);
    TDeviceMap& m = unit.Map();
    // The priorities are checked against whether the file's register mode rounds to a positive
    // value.
    if (!CheckPriorities(m, RoundEven(m.FDItemRegMode->Value()) > 0))
        UnitError(QStringLiteral("%1: %2 Nothing was written.").arg(file, PrioritiesMessage()));
    const bool reset = line.IsSet(QStringLiteral("reset"));
    m.SetResetRequest(reset);
    // Texts are taken before the write; the session later reads the unit back into the same map
    // for the comparison.
    const std::vector<TItemText> sent = ParameterTexts(m);
    WriteAndReadBack(unit, reset);
    Report(options, file, sent.size(), Differences(sent, ParameterTexts(m)));
    return esOk;
}
