/*
 * Handles the console side of ferrino: it gets a login password from an environment variable or
 * from the controlling terminal with echo off, turns SIGINT and SIGTERM into a flag that waiting
 * loops poll through Interrupted, and draws progress. TEchoOff puts back the terminal settings it
 * saved when it goes out of scope. TProgressOutput redraws one line in place on a terminal and
 * prints a plain line per ten-percent step otherwise. Advance and Stop do nothing until Start has
 * run.
 */
#include "Terminal.h"

#include "Cli.h"

#include <QFile>

#include <csignal>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// Written only by the signal handler and never cleared, so once set every later Interrupted call
// returns true; sig_atomic_t keeps that write valid from inside a handler.
volatile std::sig_atomic_t GInterrupted = 0;

void OnInterrupt(int) {
    GInterrupted = 1;
}

// Echo off on a terminal for as long as the object lives.
class TEchoOff {
public:
    explicit TEchoOff(int Fd) : FFd(Fd) {
        // When the descriptor is not a terminal the attributes cannot be read, FActive stays false
        // and the destructor leaves the settings alone.
        if (tcgetattr(FFd, &FSaved) != 0)
            return;
        termios quiet = FSaved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH throws away input not yet read, so keys typed before the prompt do not end up
        // in the password.
        FActive = tcsetattr(FFd, TCSAFLUSH, &quiet) == 0;
    }
    ~TEchoOff() {
        if (FActive)
            tcsetattr(FFd, TCSAFLUSH, &FSaved);
    }
    TEchoOff(const TEchoOff&) = delete;
    TEchoOff& operator=(const TEchoOff&) = delete;

private:
    int FFd;
    termios FSaved{};
    bool FActive = false;
};

constexpr qsizetype KMaxPassword = 256;

} // namespace

QString LoginPassword(const QString& User) {
    // A variable that is set but empty still counts, because the test is isNull and not isEmpty;
    // the value is cut to 256 bytes.
    if (const QByteArray env = qgetenv("FERRINO_PASSWORD"); !env.isNull())
        return QString::fromUtf8(env.left(KMaxPassword));
    QFile tty(QStringLiteral("/dev/tty"));
    if (!tty.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        UsageError(
            QStringLiteral("--login %1 needs a password: set FERRINO_PASSWORD or run ferrino on a terminal.")
                .arg(User));
    tty.write(QStringLiteral("Password for %1: ").arg(User).toUtf8());
    QByteArray line;
    {
        // The inner block brings echo back as soon as the line is read, before the newline is
        // written to stand in for the Enter that was not echoed.
        const TEchoOff quiet(tty.handle());
        line = tty.readLine(KMaxPassword + 1);
    }
    tty.write("\n");
    // Strips any mix of trailing CR and LF, so "pw\r\n" becomes "pw".
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

void CatchInterrupts() {
    // With sa_flags left at zero, blocking calls are not restarted after the handler runs, so they
    // may return early with EINTR.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool Interrupted() {
    return GInterrupted != 0;
}

void TProgressOutput::Start(const QString& Text, int Maximum) {
    FText = Text;
    // A Maximum of zero or less becomes 1, so Draw never divides by zero.
    FMaximum = Maximum > 0 ? Maximum : 1;
    FPosition = 0;
    FLastShown = -1;
    FRunning = true;
    Draw();
}

void TProgressOutput::Advance(int Position) {
    if (!FRunning)
        return;
    // A positive Position is an absolute value capped at the maximum; zero or less moves one step,
    // e.g. from 3 to 4 when the maximum is 10.
    FPosition = Position > 0 ? std::min(Position, FMaximum) : std::min(FPosition + 1, FMaximum);
    Draw();
}

void TProgressOutput::Stop() {
    if (!FRunning)
        return;
    FPosition = FMaximum;
    Draw();
    if (isatty(STDOUT_FILENO))
        OutRaw("\n");
    FRunning = false;
}

void TProgressOutput::Draw() {
    // The 64-bit product keeps large maxima from overflowing; position 3 of 8 gives 37.
    const int percent = static_cast<int>(100LL * FPosition / FMaximum);
    if (isatty(STDOUT_FILENO)) {
        constexpr int KWidth = 40;
        // 37 percent fills 14 of the 40 cells.
        const int filled = percent * KWidth / 100;
        OutRaw(QStringLiteral("\r%1 [%2%3] %4 %")
                   .arg(FText, QString(filled, QLatin1Char('#')), QString(KWidth - filled, QLatin1Char('.')))
                   .arg(percent, 3)
                   .toUtf8());
        return;
    }
    // Plain lines in steps of ten percent, so a log stays short.
    if (percent / 10 == FLastShown / 10 && FLastShown >= 0)
        return;
    // The next redraw waits until the tens digit changes: after 37, a 39 is skipped and a 40 is
    // printed. The starting -1 means the first call always prints.
    FLastShown = percent;
    Out(QStringLiteral("%1 %2 %").arg(FText).arg(percent));
}
