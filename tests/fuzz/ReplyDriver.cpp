// The driver behind the reply-frame fuzz target: it plays a unit whose replies are the
// fuzzer's bytes. A counted receive gets exactly the bytes asked for or fails, as a real
// driver does; nothing is ever pending outside a counted receive.
#include "IntfDrv.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#define REPLY_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::vector<uint8_t> GReplies;
size_t GNext = 0;
} // namespace

// Called by the fuzz target before each operation.
REPLY_EXPORT void FuzzReplySet(const uint8_t* AData, size_t ASize) {
    GReplies.assign(AData, AData + ASize);
    GNext = 0;
}

REPLY_EXPORT TPlgHandle Open() {
    return 1;
}
REPLY_EXPORT TPlgBool Close(TPlgHandle) {
    return 1;
}
REPLY_EXPORT const char16_t* GetID(TPlgHandle) {
    return u"fuzzreplies";
}
REPLY_EXPORT const char16_t* GetDescription(TPlgHandle) {
    return u"Replies from the fuzzer";
}
REPLY_EXPORT TPlgBool GetFlags(TPlgHandle, uint32_t* AParam) {
    *AParam = pkDriver | pfResetReplies;
    return 1;
}
REPLY_EXPORT uint64_t PropGet(TPlgHandle, uint32_t) {
    return 0; // no reset delay
}
REPLY_EXPORT TPlgBool Connect(TPlgHandle) {
    return 1;
}
REPLY_EXPORT TPlgBool Disconnect(TPlgHandle) {
    return 1;
}
REPLY_EXPORT TPlgBool GetConnectionStatus(TPlgHandle) {
    return 1;
}
REPLY_EXPORT const char16_t* GetConnectionDescription(TPlgHandle) {
    return u"fuzzer";
}
REPLY_EXPORT TPlgBool DataSend(TPlgHandle, const uint8_t*, int32_t) {
    return 1;
}
REPLY_EXPORT TPlgBool DataReceive(TPlgHandle, const uint8_t** AData, int32_t* ACount) {
    const size_t left = GReplies.size() - GNext;
    if (*ACount <= 0 || static_cast<size_t>(*ACount) > left) {
        *ACount = 0;
        return 0;
    }
    *AData = GReplies.data() + GNext;
    GNext += static_cast<size_t>(*ACount);
    return 1;
}
