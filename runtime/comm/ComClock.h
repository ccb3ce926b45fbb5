#pragma once
// The communication thread's sense of time. Its pauses (a slow-down after a transfer,
// the delay of a write-and-delay, the error delay, the wait for a unit to restart) and its
// deadlines go through a clock, so a test can let them pass at once and still see how long
// they would have taken.
#include <chrono>

class TComClock {
public:
    using TTime = std::chrono::steady_clock::time_point;

    virtual ~TComClock() = default;
    virtual void Sleep(std::chrono::milliseconds ADuration) = 0;
    virtual TTime Now() { return std::chrono::steady_clock::now(); }
};

// Real time: sleeps.
TComClock& SteadyComClock();
