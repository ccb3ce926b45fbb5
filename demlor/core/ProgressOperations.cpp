/*
 * Tracks running operations by name in a vector. Start adds one or restarts it a level deeper.
 * Advance moves it on and re-estimates its rate and time left from the injected clock. Stop
 * removes it. ProgressDetail turns one entry into a line of localized figures.
 */
#include "ProgressOperations.h"

#include "FormatText.h"
#include "LanguageKeys.h"

#include <QLocale>

#include <algorithm>
#include <chrono>

namespace {

int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The rate and the time left from the steps done in the time since the start.
void Estimate(TOperationProgress& Progress, int64_t NowMs) {
    const int64_t elapsed = NowMs - Progress.StartedMs;
    if (Progress.Done <= 0 || elapsed <= 0) {
        Progress.Rate = 0;
        Progress.SecondsLeft = -1;
        return;
    }
    // For example, 4 steps in 2000 ms give 2.0 steps per second. With Maximum 6 that leaves 2 /
    // 2.0 = 1.0 s, stored as 1.
    Progress.Rate = Progress.Done * 1000.0 / static_cast<double>(elapsed);
    const double left = (Progress.Maximum - Progress.Done) / Progress.Rate;
    // A rate far below one step an hour says nothing about the end.
    Progress.SecondsLeft = left < 360000.0 ? static_cast<int>(left + 0.5) : -1;
}

QString Fill(const TLanguageTexts& Texts, std::string_view Key, const QString& First,
             const QString& Second = QString()) {
    // The language text is the format, and First and Second fill its two places through
    // FormatText.
    const std::string format = Texts.Text(Key).toStdString(), first = First.toStdString(),
                      second = Second.toStdString();
    return QString::fromStdString(FormatText(format, {first, second}));
}

QString Duration(int Seconds) {
    // Minutes are not capped, and seconds always have two digits: 125 gives "2:05".
    return QStringLiteral("%1:%2").arg(Seconds / 60).arg(Seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

TProgressOperations::TProgressOperations(TClock Clock)
    : FClock(Clock ? std::move(Clock) : TClock(SteadyMs)) {}

TOperationProgress* TProgressOperations::Lookup(const QString& Operation) {
    const auto it = std::find_if(FRunning.begin(), FRunning.end(),
                                 [&](const TOperationProgress& p) { return p.Operation == Operation; });
    return it == FRunning.end() ? nullptr : &*it;
}

const TOperationProgress* TProgressOperations::Find(const QString& Operation) const {
    // Shares Lookup's search. The returned pointer is const, so nothing is changed through it.
    return const_cast<TProgressOperations*>(this)->Lookup(Operation);
}

const TOperationProgress& TProgressOperations::Start(const QString& Operation, const QString& Text,
                                                     int Maximum) {
    TOperationProgress* progress = Lookup(Operation);
    if (!progress) {
        // Entries live in a vector, so pointers and references returned earlier are valid only
        // until an operation is added or stopped.
        FRunning.push_back(TOperationProgress{});
        progress = &FRunning.back();
        progress->Operation = Operation;
    }
    const int nesting = progress->Nesting;
    *progress = TOperationProgress{Operation, Text, std::max(Maximum, 1), 0, 0, nesting + 1, FClock()};
    return *progress;
}

const TOperationProgress* TProgressOperations::Advance(const QString& Operation, int Position) {
    TOperationProgress* progress = Lookup(Operation);
    if (!progress)
        return nullptr;
    // Position 0 means one step on. For example, Done 2 and Position 5 give Done 5, because Done
    // never trails the position and never passes Maximum.
    progress->Position = std::clamp(Position == 0 ? progress->Position + 1 : Position, 0, progress->Maximum);
    progress->Done = std::min(std::max(progress->Done + 1, progress->Position), progress->Maximum);
    Estimate(*progress, FClock());
    return progress;
}

bool TProgressOperations::Stop(const QString& Operation) {
    const auto it = std::find_if(FRunning.begin(), FRunning.end(),
                                 [&](const TOperationProgress& p) { return p.Operation == Operation; });
    if (it == FRunning.end())
        return false;
    FRunning.erase(it);
    return true;
}

QString ProgressDetail(const TOperationProgress& Progress, const TLanguageTexts& Texts) {
    const QLocale locale;
    QStringList parts{
        Fill(Texts, "prg_done", locale.toString(Progress.Done), locale.toString(Progress.Maximum))};
    if (Progress.Rate > 0)
        parts << Fill(Texts, "prg_rate", locale.toString(Progress.Rate, 'f', Progress.Rate < 10 ? 1 : 0));
    if (Progress.SecondsLeft >= 0 && Progress.Done < Progress.Maximum)
        parts << Fill(Texts, "prg_left", Duration(Progress.SecondsLeft));
    return parts.join(QStringLiteral(", "));
}
