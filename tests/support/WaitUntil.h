#pragma once
// The one way tests wait for what another thread does: run the host's step (hand-overs,
// the periodic entry) and check, again and again, until the condition holds or the time
// is up. Nothing waits a fixed time: a fast machine finishes early, a loaded one in time.
#include <chrono>
#include <functional>
#include <thread>

// Runs AStep, then asks ADone, pausing APoll between rounds, until ADone holds or
// ATimeout has passed; ADone's last answer.
inline bool WaitUntil(const std::function<bool()>& ADone, const std::function<void()>& AStep = {},
                      std::chrono::milliseconds ATimeout = std::chrono::seconds(10),
                      std::chrono::milliseconds APoll = std::chrono::milliseconds(2)) {
    const auto deadline = std::chrono::steady_clock::now() + ATimeout;
    for (;;) {
        if (AStep)
            AStep();
        if (ADone())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(APoll);
    }
}
