/*
 * Holds the plumbing every ferrino subcommand shares. Failures are thrown as TCliError carrying an
 * exit status, and output is written straight to stdout or stderr with a flush after each write. A
 * subcommand builds a TCommandLine, adds its options and positional arguments, and calls Parse,
 * which answers --help and checks the argument count by throwing. It then calls LinkOptions, which
 * validates the common link settings against their ranges and defaults.
 */
#include "Cli.h"

#include "SerialBaudRates.h"

#include <cstdio>

namespace {

void Write(FILE* Stream, const QByteArray& Bytes) {
    std::fwrite(Bytes.constData(), 1, static_cast<size_t>(Bytes.size()), Stream);
    // Flushing after every write makes each line appear at once, even when the stream is a pipe.
    std::fflush(Stream);
}

} // namespace

void UsageError(const QString& Text) {
    throw TCliError(esUsage, Text);
}

void UnitError(const QString& Text) {
    throw TCliError(esUnit, Text);
}

void Out(const QString& Line) {
    Write(stdout, (Line + QLatin1Char('\n')).toUtf8());
}

void OutRaw(const QByteArray& Bytes) {
    Write(stdout, Bytes);
}

void Err(const QString& Line) {
    // simplified folds newlines and whitespace runs into single spaces, so each error stays on one
    // line.
    QString text = Line.simplified();
    Write(stderr, (QStringLiteral("ferrino: ") + text + QLatin1Char('\n')).toUtf8());
}

int BoundedNumber(const QString& Option, const QString& Text, int Min, int Max) {
    bool ok = false;
    // Parsing as 64-bit lets out-of-int-range text fail the bounds check instead of wrapping; "5"
    // for read-timeout fails against 10 to 10000.
    const qlonglong value = Text.trimmed().toLongLong(&ok);
    if (!ok || value < Min || value > Max)
        UsageError(QStringLiteral("--%1 takes a whole number from %2 to %3, not \"%4\".")
                       .arg(Option)
                       .arg(Min)
                       .arg(Max)
                       .arg(Text));
    return static_cast<int>(value);
}

int BaudIndex(const QString& Text) {
    bool ok = false;
    // If the text is no number, ok is false and the loop never runs, leading straight to the error
    // listing every rate.
    const int rate = Text.trimmed().toInt(&ok);
    for (int i = 0; ok && i < static_cast<int>(kSerialBaudRates.size()); ++i)
        if (kSerialBaudRates[i] == rate)
            return i;
    QStringList rates;
    for (int r : kSerialBaudRates)
        rates << QString::number(r);
    // UsageError never returns, so the function needs no return after it.
    UsageError(
        QStringLiteral("--baud takes one of %1, not \"%2\".").arg(rates.join(QStringLiteral(", ")), Text));
}

TCommandLine::TCommandLine(const QString& Command, const QString& Description) : FCommand(Command) {
    FParser.setApplicationDescription(Description);
    FParser.addHelpOption();
}

void TCommandLine::AddLinkOptions(bool Json) {
    FParser.addOptions({
        {QStringLiteral("port"), QStringLiteral("Serial port of the unit (e.g. /dev/ttyUSB0)."),
         QStringLiteral("P")},
        {QStringLiteral("baud"), QStringLiteral("Baud rate (default 38400)."), QStringLiteral("N")},
        {QStringLiteral("read-timeout"),
         QStringLiteral("Milliseconds until the first byte of a reply (10-10000, default 500)."),
         QStringLiteral("MS")},
        {QStringLiteral("inter-byte-timeout"),
         QStringLiteral("Milliseconds allowed between two bytes of a reply (1-10000, default 5)."),
         QStringLiteral("MS")},
        {QStringLiteral("connect-timeout"),
         QStringLiteral("Seconds to wait for the unit to answer and be read (1-3600, default 20)."),
         QStringLiteral("S")},
        {QStringLiteral("login"),
         QStringLiteral("Log in as USER; the password is asked on the terminal or taken from the "
                        "environment variable FERRINO_PASSWORD."),
         QStringLiteral("USER")},
        {{QStringLiteral("v"), QStringLiteral("verbose")},
         QStringLiteral("Print the runtime's messages and the communication trace on stderr.")},
    });
    if (Json)
        AddJson();
}

void TCommandLine::AddJson() {
    FParser.addOption({QStringLiteral("json"), QStringLiteral("Machine-readable output (JSON).")});
}

void TCommandLine::AddPositional(const QString& Name, const QString& Description, const QString& Syntax) {
    FParser.addPositionalArgument(Name, Description, Syntax);
}

QStringList TCommandLine::Parse(const QStringList& Arguments, qsizetype Count) {
    // QCommandLineParser takes the first element as the program name, so "ferrino <command>" is
    // put in front of the arguments.
    QStringList all{QStringLiteral("ferrino ") + FCommand};
    all += Arguments;
    if (!FParser.parse(all))
        UsageError(FParser.errorText());
    if (FParser.isSet(QStringLiteral("help"))) {
        // Qt names the program by its path; the usage line names the command.
        QString help = FParser.helpText();
        // Everything before " [options]" is replaced, so a line like "Usage: /usr/bin/ferrino
        // [options]" becomes "Usage: ferrino backup [options]".
        const qsizetype options = help.indexOf(QLatin1String(" [options]"));
        if (options > 0)
            help.replace(0, options, QStringLiteral("Usage: ferrino ") + FCommand);
        OutRaw(help.toUtf8());
        // Help is ended by a throw with status esOk and no text, so the command itself never runs.
        throw TCliError(esOk, QString());
    }
    const QStringList positional = FParser.positionalArguments();
    // The count must match exactly; both missing and extra arguments are usage errors.
    if (positional.size() != Count)
        UsageError(QStringLiteral("%1 takes %2 argument(s), %3 given (see ferrino %1 --help).")
                       .arg(FCommand)
                       .arg(Count)
                       .arg(positional.size()));
    return positional;
}

TLinkOptions TCommandLine::LinkOptions() const {
    TLinkOptions o;
    o.Port = FParser.value(QStringLiteral("port"));
    if (o.Port.isEmpty())
        UsageError(QStringLiteral("%1 needs --port (see ferrino ports).").arg(FCommand));
    if (FParser.isSet(QStringLiteral("baud")))
        o.BaudIndex = BaudIndex(FParser.value(QStringLiteral("baud")));
    // Returns Default when the option is absent; otherwise it returns the value checked against
    // [Min, Max].
    const auto number = [&](const char* Name, int Default, int Min, int Max) {
        const QString name = QString::fromLatin1(Name);
        return FParser.isSet(name) ? BoundedNumber(name, FParser.value(name), Min, Max) : Default;
    };
    o.ReadTimeoutMs = number("read-timeout", o.ReadTimeoutMs, 10, 10000);
    o.InterByteTimeoutMs = number("inter-byte-timeout", o.InterByteTimeoutMs, 1, 10000);
    o.ConnectSeconds = number("connect-timeout", o.ConnectSeconds, 1, 3600);
    o.LoginUser = FParser.value(QStringLiteral("login"));
    if (FParser.isSet(QStringLiteral("login")) && o.LoginUser.isEmpty())
        UsageError(QStringLiteral("--login needs a user name."));
    o.Verbose = FParser.isSet(QStringLiteral("verbose"));
    // optionNames lists only options found on the command line, so this is true when --json was
    // given and never queries an option this command did not add.
    o.Json = FParser.optionNames().contains(QStringLiteral("json"));
    return o;
}
