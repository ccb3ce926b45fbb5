/*
 * Reads a USB serial adapter's latency timer from sysfs, and switches an open port into
 * low-latency mode through the serial ioctls.
 */
#include "AdapterLatency.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {
// The kernel's USB serial drivers accept 1..255 ms.
constexpr int kLongestLatencyMs = 255;
} // namespace

std::chrono::milliseconds AdapterLatency(const std::string& APort, const std::string& ASysfs) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Links are resolved so that the file name is the tty name, e.g. ttyUSB0, which names its
    // sysfs directory.
    const fs::path device = fs::canonical(APort, error);
    if (error)
        return std::chrono::milliseconds(0);
    std::ifstream file(fs::path(ASysfs) / "class/tty" / device.filename() / "device/latency_timer");
    long long value = 0;
    if (!(file >> value))
        return std::chrono::milliseconds(0);
    // Example: a stored 1000 gives 255 ms and a negative value gives 0.
    return std::chrono::milliseconds(std::clamp<long long>(value, 0, kLongestLatencyMs));
}

bool RequestLowLatency(int AFd) {
    serial_struct serial{};
    if (ioctl(AFd, TIOCGSERIAL, &serial) != 0)
        return false;
    // Read, modify, write, so the port's other flags are kept.
    serial.flags |= ASYNC_LOW_LATENCY;
    return ioctl(AFd, TIOCSSERIAL, &serial) == 0;
}
