/*
 * Stores the loading thread's id in an atomic, so any thread can compare its own id with it
 * without a lock.
 */
#include "HostThread.h"

#include <atomic>
#include <thread>

namespace {
std::atomic<std::thread::id> HostThreadId;
}

void SetHostThread() {
    HostThreadId = std::this_thread::get_id();
}

bool OnHostThread() {
    return HostThreadId.load() == std::this_thread::get_id();
}
