// A broken driver for the tests: every receive claims bytes but hands out no buffer, and
// there is no "PropGet". Real drivers cannot be made to do this. Built a second time with
// FAULT_KIND set to another plug-in kind.
#include "IntfDrv.h"

#ifndef FAULT_KIND
#define FAULT_KIND pkDriver
#endif

#define FAULT_EXPORT extern "C" __attribute__((visibility("default")))

FAULT_EXPORT TPlgHandle Open() {
    return 1;
}
FAULT_EXPORT TPlgBool Close(TPlgHandle) {
    return 1;
}
FAULT_EXPORT const char16_t* GetID(TPlgHandle) {
    return u"nullbuffer";
}
FAULT_EXPORT TPlgBool GetFlags(TPlgHandle, uint32_t* AParam) {
    *AParam = FAULT_KIND | pfResetReplies;
    return 1;
}
FAULT_EXPORT TPlgBool Connect(TPlgHandle) {
    return 1;
}
FAULT_EXPORT TPlgBool Disconnect(TPlgHandle) {
    return 1;
}
FAULT_EXPORT TPlgBool GetConnectionStatus(TPlgHandle) {
    return 1;
}
FAULT_EXPORT const char16_t* GetConnectionDescription(TPlgHandle) {
    return u"nowhere";
}
FAULT_EXPORT TPlgBool DataSend(TPlgHandle, const uint8_t*, int32_t) {
    return 1;
}
FAULT_EXPORT TPlgBool DataReceive(TPlgHandle, const uint8_t** AData, int32_t* ACount) {
    *AData = nullptr;
    if (*ACount == 0)
        *ACount = 4;
    return 1;
}
