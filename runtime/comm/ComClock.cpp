/*
 * Real-time clock: Sleep blocks the calling thread, and one function-static instance serves all
 * callers.
 */
#include "ComClock.h"

#include <thread>

namespace {
class TSteadyComClock final : public TComClock {
public:
    void Sleep(std::chrono::milliseconds ADuration) override { std::this_thread::sleep_for(ADuration); }
};
} // namespace

TComClock& SteadyComClock() {
    static TSteadyComClock clock;
    return clock;
}
