#pragma once
// USB serial adapters hold received bytes for up to their latency timer before they pass
// them on, so a reply arrives in bursts that far apart. The kernel shows that timer in
// sysfs for the adapters that have one.
#include <chrono>
#include <string>

// The latency timer of the adapter behind APort (a device path or a link to one, such as
// /dev/serial/by-id/...); zero when the port has none. ASysfs: where sysfs is mounted.
std::chrono::milliseconds AdapterLatency(const std::string& APort, const std::string& ASysfs = "/sys");

// Asks the kernel to pass received bytes on at once (low-latency mode); false where the
// port does not support it (pseudo-terminals, for one).
bool RequestLowLatency(int AFd);
