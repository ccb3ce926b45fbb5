// ferrino: back up, restore, flash and watch a Ferrino unit from the command line, on the
// configurator's widget-free core.
#include "Cli.h"
#include "Terminal.h"

#include <QCoreApplication>

#include <map>

namespace {

using TRun = int (*)(const QStringList&);

// A function-local static, built on first use. Keys must match the first argument exactly, and a
// new command also needs a line in KUsage.
const std::map<QString, TRun>& Commands() {
    static const std::map<QString, TRun> commands{
        {QStringLiteral("ports"), RunPorts},   {QStringLiteral("info"), RunInfo},
        {QStringLiteral("backup"), RunBackup}, {QStringLiteral("restore"), RunRestore},
        {QStringLiteral("watch"), RunWatch},   {QStringLiteral("stats"), RunStats},
        {QStringLiteral("flash"), RunFlash},
    };
    return commands;
}

const char* const KUsage =
    "Usage: ferrino COMMAND [options] [arguments]\n"
    "Configures and watches a Ferrino unit on a serial port.\n"
    "\n"
    "Commands:\n"
    "  ports                                   list the serial ports\n"
    "  info    --port P                        identity, firmware and serial number\n"
    "  backup  --port P FILE.dmr               save the unit's configuration\n"
    "  restore --port P FILE.dmr [--reset]     write a configuration and check it\n"
    "  watch   --port P [--items a,b] [--csv]  live values until Ctrl+C\n"
    "  stats   --port P {week|month|year} FILE.csv  statistics export\n"
    "  flash   --port P FIRMWARE.qmf           download firmware into the unit\n"
    "\n"
    "ferrino COMMAND --help shows a command's options. Exit status: 0 done, 1 unit or file\n"
    "error, 2 wrong usage. The password of --login comes from the terminal or from\n"
    "FERRINO_PASSWORD, never from the command line.\n";

int Run(const QStringList& Arguments) {
    if (Arguments.isEmpty())
        UsageError(QStringLiteral("no command given (ferrino --help lists them)."));
    const QString command = Arguments.front();
    // Global options count only as the first argument, so "ferrino watch --help" goes to the watch
    // command.
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        OutRaw(KUsage);
        return esOk;
    }
    if (command == QLatin1String("--version")) {
        Out(QStringLiteral("ferrino %1").arg(QStringLiteral(DEMLOR_VERSION)));
        return esOk;
    }
    const auto found = Commands().find(command);
    if (found == Commands().end())
        UsageError(QStringLiteral("unknown command \"%1\" (ferrino --help lists them).").arg(command));
    // The command gets the remaining arguments without its own name.
    return found->second(Arguments.mid(1));
}

} // namespace

int main(int argc, char** argv) {
    // Created first, because arguments() and the event loop inside WaitUntil both depend on it.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ferrino"));
    // Installed before any command runs, so Ctrl+C during a connect sets the flag instead of
    // ending the process.
    CatchInterrupts();
    try {
        return Run(QCoreApplication::arguments().mid(1));
    } catch (const TCliError& e) {
        // A TCliError carries its own exit status; one with esOk ends without printing anything.
        if (e.Status() != esOk)
            Err(QString::fromStdString(e.what()));
        return e.Status();
    } catch (const std::exception& e) {
        Err(QString::fromStdString(e.what()));
        // Any other exception is reported and ends with the unit-error status.
        return esUnit;
    }
}
