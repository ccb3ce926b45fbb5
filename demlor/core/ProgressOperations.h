#pragma once
// The running operations of the progress display ("event" for the runtime's progress, "write"
// for the configuration write), without any widget: steps done of how many, the nesting of
// repeated starts, and from the time taken so far the rate and the time left. The window's
// progress dialog and a command-line tool show the same figures from here.
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class TLanguageTexts;

struct TOperationProgress {
    QString Operation;
    QString Text;
    int Maximum = 1;
    // The bar's position as the operation reports it (0 in Advance means one step on).
    int Position = 0;
    // Steps reported since the start (each Advance is one), at most Maximum.
    int Done = 0;
    int Nesting = 0;
    int64_t StartedMs = 0;
    // Steps per second since the start; 0 until a step is done.
    double Rate = 0;
    // Seconds to the end at that rate; negative while unknown.
    int SecondsLeft = -1;
};

class TProgressOperations {
public:
    // Milliseconds of a steady clock; tests pass their own.
    using TClock = std::function<int64_t()>;
    explicit TProgressOperations(TClock Clock = {});

    // Begins Operation, or begins it again one nesting level deeper when it runs already.
    // Maximum is at least 1.
    const TOperationProgress& Start(const QString& Operation, const QString& Text, int Maximum);
    // Sets the position (0: one step on) and counts a step done. Null when Operation does not
    // run (it may have been stopped while nested): nothing changes then.
    const TOperationProgress* Advance(const QString& Operation, int Position);
    // Ends Operation whatever its nesting. False when it does not run.
    bool Stop(const QString& Operation);

    const TOperationProgress* Find(const QString& Operation) const;
    // In the order they started.
    const std::vector<TOperationProgress>& Running() const { return FRunning; }

private:
    TOperationProgress* Lookup(const QString& Operation);
    TClock FClock;
    std::vector<TOperationProgress> FRunning;
};

// One line of figures, e.g. "4 of 6 done, 2.1/s, about 0:02 left"; the parts not known yet are
// left out.
QString ProgressDetail(const TOperationProgress& Progress, const TLanguageTexts& Texts);
