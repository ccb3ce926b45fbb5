#pragma once
// The communication thread's sense of time. Its pauses (the slow-down after a transfer,
// the delay of a write-and-delay, the wait after a reset) go through a clock, so a test
// can let them pass at once and still see how long they would have taken.
#include <chrono>

class TComClock {
public:
    virtual ~TComClock() = default;
    virtual void Sleep(std::chrono::milliseconds ADuration) = 0;
};

// Real time: sleeps.
TComClock& SteadyComClock();
