#pragma once
/* Driver plug-in interface: a byte pipe to the device. Every call needs an instance. */
#include "IntfPlugin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Driver properties (PropGet). */
enum {
    dpResetDelay = 1, /* seconds the device needs after a reset or bootloader entry */
    dpQuietTime = 2   /* microseconds of silence after which nothing more of a reply can come */
};

typedef TPlgBool (*TDrvConnect)(TPlgHandle AHandle);
typedef const char16_t* (*TDrvGetConnectionDescription)(TPlgHandle AHandle);
typedef TPlgBool (*TDrvGetConnectionStatus)(TPlgHandle AHandle);
/* True only when all ACount bytes were sent. */
typedef TPlgBool (*TDrvDataSend)(TPlgHandle AHandle, const uint8_t* AData, int32_t ACount);
/* On entry *ACount is the number of bytes wanted (exactly that many or failure), or 0
   for whatever is pending. On success *AData points to the driver's buffer, valid until
   the next call on the instance, and *ACount is the number delivered. */
typedef TPlgBool (*TDrvDataReceive)(TPlgHandle AHandle, const uint8_t** AData, int32_t* ACount);
typedef TPlgBool (*TDrvDisconnect)(TPlgHandle AHandle);

#ifdef __cplusplus
}
#endif
