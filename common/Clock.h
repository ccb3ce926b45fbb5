#pragma once
// The two clocks: a millisecond clock on the monotonic clock, and "precise now", the
// local date and time taken at start plus the monotonic time elapsed since.
#include "DateTime.h"

#include <cstdint>

// Takes the start values; called once when a library is loaded (later calls do nothing).
// The clocks start themselves on first use when nobody called it.
void StartClocks();
int64_t MilliSecondClock();
TDateTime PreciseNow();
