/*
 * Queues the bytes the peer wrote, each with the time it would finish arriving over a line at the
 * set baud rate. Arrive schedules bytes behind those still queued, Release hands over the ones
 * that are due, and LastDue tells when the queue will be empty.
 */
#include "PacedInput.h"

#include <algorithm>

TPacedInput::TPacedInput(int ABaud) {
    if (ABaud > 0)
        FCharacterTime =
            std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(10.0 / ABaud));
}

void TPacedInput::Arrive(std::span<const uint8_t> ABytes, TClock::time_point ANow) {
    // A byte starts on the line when the previous one has left it, never before it was written.
    FLineFree = std::max(FLineFree, ANow);
    for (uint8_t value : ABytes) {
        FLineFree += FCharacterTime;
        FTravelling.push_back({value, FLineFree});
    }
}

bool TPacedInput::Release(TClock::time_point ANow, std::vector<uint8_t>& ABuffer) {
    bool released = false;
    while (!FTravelling.empty() && FTravelling.front().Due <= ANow) {
        ABuffer.push_back(FTravelling.front().Value);
        FTravelling.pop_front();
        released = true;
    }
    return released;
}

std::optional<TPacedInput::TClock::time_point> TPacedInput::LastDue() const {
    if (FTravelling.empty())
        return std::nullopt;
    return FTravelling.back().Due;
}
