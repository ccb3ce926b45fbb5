/* Binary interface of application-codec plug-ins (firmware file formats).
   Plain C; shared by the runtime and the codec plug-ins. */
#ifndef PX_INTF_APP_CODEC_H
#define PX_INTF_APP_CODEC_H

#include <stddef.h>

#include "IntfPlugin.h"

#ifdef __cplusplus
extern "C" {
#define PX_APPCODEC_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define PX_APPCODEC_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

/* Property code for PropGet: the largest segment in bytes the codec works with. */
enum { cpMaxSegmentSize = 1 };

/* Results of the runtime's wrapper when it cannot call the codec (no instance or no export). */
enum { PX_APPCODEC_NOT_CALLED = 3 };

typedef struct TAppCodecSegment {
    uint32_t Address; /* start address in target address units */
    uint32_t Count;   /* number of data bytes */
    uint32_t Code;    /* segment code; carried along, not interpreted */
    uint8_t* Data;    /* Count bytes */
} TAppCodecSegment;

typedef TAppCodecSegment TAppCodecSegments[1];

typedef struct TAppCodecData {
    uint32_t SegmentCount;
    TAppCodecSegment* Segments; /* array of SegmentCount segments */
} TAppCodecData;

PX_APPCODEC_STATIC_ASSERT(sizeof(TAppCodecSegment) == 24, "TAppCodecSegment layout");
PX_APPCODEC_STATIC_ASSERT(offsetof(TAppCodecSegment, Address) == 0, "TAppCodecSegment.Address");
PX_APPCODEC_STATIC_ASSERT(offsetof(TAppCodecSegment, Count) == 4, "TAppCodecSegment.Count");
PX_APPCODEC_STATIC_ASSERT(offsetof(TAppCodecSegment, Code) == 8, "TAppCodecSegment.Code");
PX_APPCODEC_STATIC_ASSERT(offsetof(TAppCodecSegment, Data) == 16, "TAppCodecSegment.Data");
PX_APPCODEC_STATIC_ASSERT(sizeof(TAppCodecData) == 16, "TAppCodecData layout");
PX_APPCODEC_STATIC_ASSERT(offsetof(TAppCodecData, SegmentCount) == 0, "TAppCodecData.SegmentCount");
PX_APPCODEC_STATIC_ASSERT(offsetof(TAppCodecData, Segments) == 8, "TAppCodecData.Segments");

/* Codec exports besides the common ones. "Decode" fills the caller's record with a
   segment array owned by the codec (valid until the next call on the instance);
   "Encode" receives runtime-owned data valid during the call. 0 means success. */
typedef uint32_t (*TAcdDecode)(TPlgHandle AHandle, const char16_t* APath, TAppCodecData* ASegments);
typedef uint32_t (*TAcdEncode)(TPlgHandle AHandle, const char16_t* APath, TAppCodecData* ASegments);
typedef const char16_t* (*TAcdGetDefaultExtension)(TPlgHandle AHandle);
typedef const char16_t* (*TAcdGetFileFilter)(TPlgHandle AHandle);

#undef PX_APPCODEC_STATIC_ASSERT
#ifdef __cplusplus
}
#endif

#endif
