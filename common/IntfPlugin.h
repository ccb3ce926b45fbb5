#pragma once
/* Binary interface shared by every plug-in kind: identity, instances, settings and
   callbacks. Plain C so that plug-ins can be written in either language. */
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Instance handle; 0 = no instance, or the global default instance where allowed. */
typedef uint64_t TPlgHandle;
/* Result flag of every export: 1 carried out, 0 refused or failed. */
typedef uint8_t TPlgBool;
/* Boolean argument: a 32-bit word holding 0 or 1. */
typedef uint32_t TPlgBoolArg;

#define PX_PLUGIN_INTF_VERSION 1u

/* GetFlags: low 16 bits = kind, higher bits = flags (one enumeration, so they combine). */
#define PX_PLUGIN_KIND_MASK 0xFFFFu
enum {
    pkDriver = 1,
    pkProtocol = 2,
    pkAppCodec = 3,
    pkDebugInfo = 4,
    pfHasConfigDialog = 0x10000,
    pfExclusiveAccess = 0x20000,
    pfResetReplies = 0x40000
};

typedef int32_t TLogType;
enum { lNone = 0, lError = 1, lWarning = 2, lNote = 3, lHint = 4, lInfo = 5, lInputError = 6, lIOError = 7 };

typedef int32_t TProgressType;
enum { pStart = 0, pAdvance = 1, pStop = 2 };

/* Callbacks into the host; ATarget is the value set with SetCallbackTarget (never 0). */
typedef void (*TLogCallback)(uint64_t ATarget, TLogType ACode, const char16_t* AText);
typedef void (*TProgressCallback)(uint64_t ATarget, const char16_t* AID, TProgressType ACode, int32_t AValue,
                                  const char16_t* AText);

/* Common exports. Returned texts and buffers belong to the plug-in and stay valid until
   the next call of the same kind on the same instance. */
typedef TPlgHandle (*TPlgOpen)(void);
typedef TPlgBool (*TPlgClose)(TPlgHandle AHandle);
typedef const char16_t* (*TPlgGetDescription)(TPlgHandle AHandle);
typedef TPlgBool (*TPlgGetFlags)(TPlgHandle AHandle, uint32_t* AParam);
typedef const char16_t* (*TPlgGetID)(TPlgHandle AHandle);
typedef uint32_t (*TPlgGetIntfVersion)(TPlgHandle AHandle);
typedef TPlgBool (*TPlgLocalizationLoad)(TPlgHandle AHandle, const char* AXmlConfigUTF8);
typedef TPlgBool (*TPlgLocalizationSave)(TPlgHandle AHandle, const char** AXmlConfigUTF8);
/* AAppHandle: the host's Qt window id (0: the application's active window). */
typedef TPlgBool (*TPlgPropConfig)(TPlgHandle AHandle, uint64_t AAppHandle);
typedef uint64_t (*TPlgPropGet)(TPlgHandle AHandle, uint32_t APropCode);
typedef TPlgBool (*TPlgPropLoad)(TPlgHandle AHandle, const char* AXmlPropsUTF8);
typedef TPlgBool (*TPlgPropSave)(TPlgHandle AHandle, const char** AXmlPropsUTF8);
typedef TPlgBool (*TPlgPropSet)(TPlgHandle AHandle, uint32_t APropCode, uint64_t APropValue);
typedef TPlgBool (*TPlgSetCallbackTarget)(TPlgHandle AHandle, uint64_t ATarget);
typedef TPlgBool (*TPlgSetLogCallback)(TPlgHandle AHandle, TLogCallback AValue);
typedef TPlgBool (*TPlgSetProgressCallback)(TPlgHandle AHandle, TProgressCallback AValue);
typedef TPlgBool (*TPlgTest)(TPlgHandle AHandle, const char16_t* APath);

#ifdef __cplusplus
}
static_assert(sizeof(TPlgHandle) == 8, "handles are 64-bit");
static_assert(sizeof(TPlgBool) == 1, "the result flag is one byte");
static_assert(sizeof(TPlgBoolArg) == 4 && sizeof(TLogType) == 4 && sizeof(TProgressType) == 4,
              "Boolean arguments and enumerations are 32-bit words");
static_assert(sizeof(char16_t) == 2, "wide texts are UTF-16");
#else
_Static_assert(sizeof(TPlgHandle) == 8, "handles are 64-bit");
_Static_assert(sizeof(TPlgBool) == 1, "the result flag is one byte");
#endif
