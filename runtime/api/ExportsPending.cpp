#include "PxRuntimeApi.h"

// Exports whose model is not in the runtime yet: they refuse every call.
extern "C" {} // extern "C"
