#pragma once
/* Protocol plug-in interface: target access through a driver plug-in. Every protocol
   export needs an instance handle; ASubsystem is the target system ID (0 = primary). */
#include "IntfPlugin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Protocol properties (PropGet/PropSet). Unknown codes: PropSet false, PropGet 0. */
enum {
    ppLogCommunication = 1, /* set: 1 trace every transfer through the log callback */
    ppResetDelay = 2,       /* get: seconds to wait after a reset or bootloader entry */
    ppMultiTarget = 3,      /* set: 1 the target serves several target systems */
    ppBaseAddress = 4,      /* set: base address of the target system about to be accessed */
    /* set: 1 a failed operation drains the line until it is quiet and returns without its
       error delay: the caller retries at once and waits ppErrorDelay itself when it gives up */
    ppCallerErrorDelay = 5,
    ppErrorDelay = 6 /* get: milliseconds to wait after a failed operation */
};

typedef TPlgBool (*TPrtBootMode)(TPlgHandle AHandle, int32_t ASubsystem);
typedef TPlgBool (*TPrtConnect)(TPlgHandle AHandle);
typedef const char16_t* (*TPrtGetConnectionDescription)(TPlgHandle AHandle);
typedef TPlgBool (*TPrtGetConnectionStatus)(TPlgHandle AHandle);
typedef const char16_t* (*TPrtDriverID)(TPlgHandle AHandle);
typedef TPlgBool (*TPrtDataRead)(TPlgHandle AHandle, int32_t ASubsystem, uint32_t AAddress, uint8_t* AData,
                                 int32_t ACount);
typedef TPlgBool (*TPrtDataWrite)(TPlgHandle AHandle, int32_t ASubsystem, uint32_t AAddress,
                                  const uint8_t* AData, int32_t ACount, TPlgBoolArg ACheckReply);
typedef TPlgBool (*TPrtDisconnect)(TPlgHandle AHandle);
typedef TPlgBool (*TPrtDownload)(TPlgHandle AHandle, int32_t ASubsystem, uint32_t AAddress,
                                 const uint8_t* AData, int32_t ACount);
typedef TPlgBool (*TPrtDriverPropConfig)(TPlgHandle AHandle, uint64_t AAppHandle);
typedef TPlgBool (*TPrtDriverPropLoad)(TPlgHandle AHandle, const char* AXmlPropsUTF8);
typedef TPlgBool (*TPrtDriverPropSave)(TPlgHandle AHandle, const char** AXmlPropsUTF8);
/* A true result with *ACount 0 counts as failure. */
typedef TPlgBool (*TPrtInfo)(TPlgHandle AHandle, int32_t ASubsystem, const uint8_t** AInfo, uint32_t* ACount);
/* User name and password in the 8-bit code page, zero-terminated. */
typedef TPlgBool (*TPrtLogin)(TPlgHandle AHandle, int32_t ASubsystem, const char* AUsername,
                              const char* APassword);
typedef TPlgBool (*TPrtOpenDriver)(TPlgHandle AHandle, TPlgBoolArg AReopen);
typedef TPlgBool (*TPrtReset)(TPlgHandle AHandle, int32_t ASubsystem);
typedef TPlgBool (*TPrtSetDriver)(TPlgHandle AHandle, const char16_t* APath);
typedef TPlgBool (*TPrtTerminal)(TPlgHandle AHandle, int32_t ASubsystem, TPlgBoolArg ARawMode,
                                 const uint8_t* AInput, uint32_t AInputCount, const uint8_t** AOutput,
                                 uint32_t* AOutputCount);
typedef TPlgBool (*TPrtUpload)(TPlgHandle AHandle, int32_t ASubsystem, uint32_t AAddress, uint8_t* AData,
                               int32_t ACount);

#ifdef __cplusplus
}
#endif
