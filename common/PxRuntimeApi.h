/* Exported functions of px_runtime.so: the complete list, C-compatible. */
#ifndef PX_RUNTIME_API_H
#define PX_RUNTIME_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PX_LIB_GUID "F3C093C0-035B-4C33-BB28-C1FDE270D3B5"

#if defined(PX_RUNTIME_BUILD)
#define PX_EXPORT __attribute__((visibility("default")))
#else
#define PX_EXPORT
#endif

PX_EXPORT const char* GetLibGUID(void);

#ifdef __cplusplus
}
#endif

#endif
