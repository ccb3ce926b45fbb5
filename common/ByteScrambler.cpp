/*
 * Scrambles and unscrambles a byte buffer in place. Each scrambled byte depends on its successor's
 * original value, so unscrambling must run backwards.
 */
#include "ByteScrambler.h"

void ScrambleBytes(std::span<uint8_t> ABytes, TScramblerKey AKey) {
    const size_t n = ABytes.size();
    if (n == 0)
        return;
    // Forwards: the successor is still unscrambled when its predecessor is written.
    for (size_t i = 0; i + 1 < n; ++i)
        ABytes[i] = static_cast<uint8_t>(ABytes[i] + AKey.K1 + ABytes[i + 1]);
    ABytes[n - 1] = static_cast<uint8_t>(ABytes[n - 1] + AKey.K1 + AKey.K2);
}

void UnscrambleBytes(std::span<uint8_t> ABytes, TScramblerKey AKey) {
    const size_t n = ABytes.size();
    if (n == 0)
        return;
    // Example with K1=3, K2=4 and bytes {1, 2}: scrambling gives {6, 9}. Here 9 becomes 2 first,
    // and then 6-3-2 gives 1.
    ABytes[n - 1] = static_cast<uint8_t>(ABytes[n - 1] - AKey.K1 - AKey.K2);
    for (size_t i = n - 1; i-- > 0;)
        ABytes[i] = static_cast<uint8_t>(ABytes[i] - AKey.K1 - ABytes[i + 1]);
}
