#include "PxRuntimeApi.h"

// A static text: the same pointer on every call, valid before any object exists.
extern "C" PX_EXPORT const char* GetLibGUID(void) {
    return PX_LIB_GUID;
}
