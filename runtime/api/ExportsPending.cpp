#include "PxRuntimeApi.h"

// Exports whose model is not in the runtime yet: they refuse every call.
extern "C" {

PX_EXPORT TPXResult PXProjectGroupIPXProjectGroupLocalizationLoad(IPXProjectGroup, const char*) {
    return 0;
}
PX_EXPORT TPXResult PXProjectGroupIPXProjectGroupLocalizationSave(IPXProjectGroup, char*, int32_t*) {
    return 0;
}

} // extern "C"
