/*
 * Keeps one start pair, monotonic milliseconds and the local date-time, both taken together on
 * first use under std::call_once. Both clocks read this pair, so it is always set before either
 * clock returns.
 */
#include "Clock.h"

#include <chrono>
#include <cmath>
#include <mutex>

namespace {

struct TClockStart {
    int64_t MilliSeconds = 0;
    TDateTime LocalDateTime = 0;
};

std::once_flag GClockStartOnce;
TClockStart GClockStart; // written once under GClockStartOnce, read-only afterwards

int64_t SteadyMilliSeconds() {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // Rounded half to even, like every "round" of the runtime.
    return static_cast<int64_t>(std::nearbyint(static_cast<double>(ns.count()) / 1e6));
}

const TClockStart& ClockStart() {
    std::call_once(GClockStartOnce, [] {
        GClockStart.MilliSeconds = SteadyMilliSeconds();
        GClockStart.LocalDateTime = LocalNow();
    });
    return GClockStart;
}

} // namespace

void StartClocks() {
    ClockStart();
}

// Returns the absolute steady milliseconds. Calling ClockStart first only fixes the start pair at
// the earliest use.
int64_t MilliSecondClock() {
    ClockStart();
    return SteadyMilliSeconds();
}

TDateTime PreciseNow() {
    const TClockStart& start = ClockStart();
    // Whole days and the remainder are added separately. For example, 90,000,000 ms elapsed adds 1
    // day plus 3,600,000/86,400,000, about 1.0417.
    const int64_t elapsed = SteadyMilliSeconds() - start.MilliSeconds;
    constexpr int64_t msPerDay = 86400000;
    return start.LocalDateTime + static_cast<double>(elapsed / msPerDay) +
           static_cast<double>(elapsed % msPerDay) / static_cast<double>(msPerDay);
}
