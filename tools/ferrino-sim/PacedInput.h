#pragma once
// The receiving end of a line at a given baud rate: bytes the peer wrote at once reach the
// unit one character time apart (8N1: ten bits each), as they would over a real cable.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

class TPacedInput {
public:
    using TClock = std::chrono::steady_clock;

    // ABaud 0: no pacing, every byte is there as soon as it was written.
    explicit TPacedInput(int ABaud);

    // Bytes read from the terminal at ANow join the line behind those still travelling.
    void Arrive(std::span<const uint8_t> ABytes, TClock::time_point ANow);
    // Appends the bytes whose line time has passed; true when any were added.
    bool Release(TClock::time_point ANow, std::vector<uint8_t>& ABuffer);
    // When the last byte still travelling has arrived; nothing when the line is idle.
    std::optional<TClock::time_point> LastDue() const;
    void Clear() { FTravelling.clear(); }

private:
    struct TByte {
        uint8_t Value;
        TClock::time_point Due;
    };
    TClock::duration FCharacterTime{};
    TClock::time_point FLineFree{};
    std::deque<TByte> FTravelling;
};
