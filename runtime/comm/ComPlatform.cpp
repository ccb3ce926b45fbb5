/*
 * The local wall-clock date is read once, at first use, and paired with a steady-clock point.
 * Later readings add the steady time elapsed since then, so they never go back and ignore later
 * changes of the system clock. Identifiers come from a per-thread 64-bit Mersenne Twister seeded
 * from random_device.
 */
#include "ComPlatform.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace ComPlatform {

namespace {
struct TClockBase {
    double WallDays;
    std::chrono::steady_clock::time_point Steady;
};

const TClockBase& ClockBase() {
    static const TClockBase base = [] {
        using namespace std::chrono;
        const auto now = system_clock::now();
        const time_t t = system_clock::to_time_t(now);
        tm local{};
        localtime_r(&t, &local);
        // Local wall-clock time as days since 1899-12-30.
        const double unixDays = static_cast<double>(t + local.tm_gmtoff) / 86400.0;
        const double frac =
            static_cast<double>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000) /
            86400000.0;
        // 25569 days lie between 1899-12-30 and 1970-01-01. frac adds back the milliseconds that
        // to_time_t dropped.
        return TClockBase{unixDays + frac + 25569.0, steady_clock::now()};
    }();
    return base;
}
} // namespace

double PreciseNow() {
    using namespace std::chrono;
    const TClockBase& base = ClockBase();
    const auto elapsed = duration_cast<milliseconds>(steady_clock::now() - base.Steady).count();
    return base.WallDays + static_cast<double>(elapsed) / 86400000.0;
}

std::string NewIdentifier() {
    thread_local std::mt19937_64 gen{std::random_device{}()};
    const uint64_t a = gen(), b = gen();
    char text[48];
    // Version nibble 4 and variant bits 10 are forced in, so the text has the layout of a random
    // version 4 UUID.
    std::snprintf(text, sizeof text, "_%08x_%04x_%04x_%04x_%012llx_", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>((a & 0x0FFF) | 0x4000),
                  static_cast<unsigned>(((b >> 48) & 0x3FFF) | 0x8000),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return text;
}

} // namespace ComPlatform
