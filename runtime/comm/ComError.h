#pragma once
// What a transfer with the target came to. Callers decide from it whether another
// attempt can help, instead of guessing from a plain failure.
#include <cstdint>

enum class TComError : uint8_t {
    ceNone,       // carried out
    ceNoAttempt,  // not tried yet (an attempt count of 0 leaves it so)
    ceTransfer,   // the protocol reported a failed transfer: another attempt may succeed
    ceNoProtocol, // no protocol instance is bound: no attempt can succeed
    ceLinkLost,   // the line itself closed (port gone): nothing succeeds until it is reopened
};

// Whether another attempt is worth making after AResult.
constexpr bool ComShouldRetry(TComError AResult) {
    return AResult == TComError::ceNoAttempt || AResult == TComError::ceTransfer;
}
