#pragma once
// What every subcommand of ferrino shares: exit statuses, errors, the common options and the
// output streams.
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <stdexcept>

// Exit statuses (documented in README).
enum TExitStatus { esOk = 0, esUnit = 1, esUsage = 2 };

// A failure the user can act on, told in one line on stderr.
class TCliError : public std::runtime_error {
public:
    TCliError(TExitStatus Status, const QString& Text)
        : std::runtime_error(Text.toStdString()), FStatus(Status) {}
    TExitStatus Status() const { return FStatus; }

private:
    TExitStatus FStatus;
};
[[noreturn]] void UsageError(const QString& Text);
[[noreturn]] void UnitError(const QString& Text);

// The serial line, the login and the output form every unit command takes.
struct TLinkOptions {
    QString Port;
    int BaudIndex = 9; // 38400 Bd, the driver's default
    int ReadTimeoutMs = 500;
    int InterByteTimeoutMs = 5;
    int ConnectSeconds = 20;
    QString LoginUser;
    bool Verbose = false;
    bool Json = false;
};

// A subcommand's parser: its description, positional arguments and options besides the
// common ones. Parse answers --help itself (status 0) and refuses unknown options (status 2).
class TCommandLine {
public:
    TCommandLine(const QString& Command, const QString& Description);
    QCommandLineParser& Parser() { return FParser; }
    // Adds --port, --baud, the time-outs, --login, -v (and --json when asked for).
    void AddLinkOptions(bool Json);
    void AddJson();
    void AddPositional(const QString& Name, const QString& Description, const QString& Syntax = {});
    // Returns the positional arguments; exactly Count of them are required.
    QStringList Parse(const QStringList& Arguments, qsizetype Count);
    TLinkOptions LinkOptions() const;
    bool IsSet(const QString& Name) const { return FParser.isSet(Name); }
    QString Value(const QString& Name) const { return FParser.value(Name); }

private:
    QString FCommand;
    QCommandLineParser FParser;
};

// A whole number option within [Min, Max]; anything else is a usage error.
int BoundedNumber(const QString& Option, const QString& Text, int Min, int Max);
// The index of a baud rate in the driver's table; unknown rates are a usage error.
int BaudIndex(const QString& Text);

void Out(const QString& Line); // stdout, one line
void Err(const QString& Line); // stderr, one line (newlines folded)
void OutRaw(const QByteArray& Bytes);

// The subcommands: arguments after the command's name.
int RunPorts(const QStringList& Arguments);
int RunInfo(const QStringList& Arguments);
int RunBackup(const QStringList& Arguments);
int RunRestore(const QStringList& Arguments);
int RunWatch(const QStringList& Arguments);
int RunStats(const QStringList& Arguments);
int RunFlash(const QStringList& Arguments);
