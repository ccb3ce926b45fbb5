#pragma once
// The byte scrambler of encrypted XML files (and of stored user and blob data): every
// byte is shifted by a key byte and by the original value of its successor.
#include <cstdint>
#include <span>

struct TScramblerKey {
    uint8_t K1;
    uint8_t K2;
};

// The built-in key; reading and writing use this one named setting.
inline constexpr TScramblerKey kDefaultScramblerKey{0x3B, 0xA7};

// e[i] = b[i] + K1 + b[i+1] for i < n, e[n] = b[n] + K1 + K2 (modulo 256), in place.
void ScrambleBytes(std::span<uint8_t> ABytes, TScramblerKey AKey = kDefaultScramblerKey);
// The reverse, from the last byte backwards.
void UnscrambleBytes(std::span<uint8_t> ABytes, TScramblerKey AKey = kDefaultScramblerKey);
