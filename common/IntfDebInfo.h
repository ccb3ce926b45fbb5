/* Binary interface of debug-info loader plug-ins and the debug-information structure
   they hand over. Plain C; names are zero-terminated 8-bit texts (Latin-1). */
#ifndef PX_INTF_DEB_INFO_H
#define PX_INTF_DEB_INFO_H

#include <stddef.h>

#include "IntfPlugin.h"

#ifdef __cplusplus
extern "C" {
/* C++ and C spell the compile-time check differently, so the macro lets one set of layout checks
   serve both languages. It is undefined again before the header ends, so it does not leak into
   files that include this header. */
#define PX_DEBINFO_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define PX_DEBINFO_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

/* Result of the runtime's wrapper when it cannot call "Load" (no instance or no export). */
enum { PX_DEBINFO_NOT_CALLED = 2 };

/* Each descriptor below is a fixed C layout shared across the plug-in boundary. The asserts after
   the definitions pin every size and pointer offset, so no field may be moved or added without
   updating those checks to match. */
typedef struct TSymbolDescriptor {
    uint32_t Address;
    uint32_t Attrib;
    uint32_t TypeKind;
    uint32_t TypeIndex;
    const char* Text;
} TSymbolDescriptor;

/* SymbolCount and Symbols form a count and array pair. With 8-byte pointers, 4 padding bytes
   follow SymbolCount, so Symbols lands at offset 16 and the record is 24 bytes. */
typedef struct TCompileUnitDescriptor {
    const char* Text;
    uint32_t SymbolCount;
    TSymbolDescriptor* Symbols;
} TCompileUnitDescriptor;

typedef struct TArrayDescriptor {
    uint32_t TypeKind;
    uint32_t TypeIndex;
    uint32_t ByteSize;
    uint32_t DimensionCount;
    uint32_t* Dimensions; /* one count per dimension, first dimension first */
} TArrayDescriptor;

typedef struct TBitFieldDescriptor {
    uint32_t TypeKind;
    uint32_t Offset;
    uint32_t Width;
} TBitFieldDescriptor;

/* Value is followed by 4 padding bytes, which puts Text at offset 8 and makes the whole record 16
   bytes. */
typedef struct TEnumerator {
    uint32_t Value;
    const char* Text;
} TEnumerator;

typedef struct TEnumerationDescriptor {
    uint32_t ByteSize;
    uint32_t EnumeratorCount;
    TEnumerator* Enumerators;
    const char* Text;
} TEnumerationDescriptor;

typedef struct TPointerDescriptor {
    uint32_t ByteSize;
    uint32_t TypeKind;
    uint32_t TypeIndex;
} TPointerDescriptor;

typedef struct TStructureMember {
    uint32_t TypeKind;
    uint32_t TypeIndex;
    uint32_t Offset; /* from the structure start, in address units */
    const char* Text;
} TStructureMember;

/* Three 32-bit words fill offsets 0 to 11. Padding then moves Members to 16 and Text to 24, giving
   32 bytes. */
typedef struct TStructureDescriptor {
    uint32_t Attrib;
    uint32_t ByteSize;
    uint32_t MemberCount;
    TStructureMember* Members;
    const char* Text;
} TStructureDescriptor;

/* Each kind of descriptor appears as a 32-bit count followed by its array pointer. With 8-byte
   pointers, each such pair takes 16 bytes, 4 of them padding after the count. */
typedef struct TDebugInfo {
    uint32_t Version; /* 2 and above carry BytesPerAddress */
    uint32_t ArrayCount;
    TArrayDescriptor* Arrays;
    uint32_t BitFieldCount;
    TBitFieldDescriptor* BitFields;
    uint32_t CompileUnitCount;
    TCompileUnitDescriptor* CompileUnits;
    uint32_t EnumerationCount;
    TEnumerationDescriptor* Enumerations;
    uint32_t PointerCount;
    TPointerDescriptor* Pointers;
    uint32_t StructureCount;
    TStructureDescriptor* Structures;
    const char16_t* FileName; /* null for image-loaded data */
    uint32_t BytesPerAddress;
} TDebugInfo;

/* The expected numbers assume 8-byte, 8-aligned pointers and natural alignment of the 32-bit
   fields. A build with 32-bit pointers or packed structures fails here at compile time instead of
   reading fields at the wrong offsets. */
PX_DEBINFO_STATIC_ASSERT(sizeof(TSymbolDescriptor) == 24, "TSymbolDescriptor layout");
PX_DEBINFO_STATIC_ASSERT(offsetof(TSymbolDescriptor, Text) == 16, "TSymbolDescriptor.Text");
PX_DEBINFO_STATIC_ASSERT(sizeof(TCompileUnitDescriptor) == 24, "TCompileUnitDescriptor layout");
PX_DEBINFO_STATIC_ASSERT(offsetof(TCompileUnitDescriptor, SymbolCount) == 8,
                         "TCompileUnitDescriptor.SymbolCount");
PX_DEBINFO_STATIC_ASSERT(offsetof(TCompileUnitDescriptor, Symbols) == 16, "TCompileUnitDescriptor.Symbols");
PX_DEBINFO_STATIC_ASSERT(sizeof(TArrayDescriptor) == 24, "TArrayDescriptor layout");
PX_DEBINFO_STATIC_ASSERT(offsetof(TArrayDescriptor, Dimensions) == 16, "TArrayDescriptor.Dimensions");
PX_DEBINFO_STATIC_ASSERT(sizeof(TBitFieldDescriptor) == 12, "TBitFieldDescriptor layout");
PX_DEBINFO_STATIC_ASSERT(sizeof(TEnumerator) == 16, "TEnumerator layout");
PX_DEBINFO_STATIC_ASSERT(offsetof(TEnumerator, Text) == 8, "TEnumerator.Text");
PX_DEBINFO_STATIC_ASSERT(sizeof(TEnumerationDescriptor) == 24, "TEnumerationDescriptor layout");
PX_DEBINFO_STATIC_ASSERT(offsetof(TEnumerationDescriptor, Enumerators) == 8,
                         "TEnumerationDescriptor.Enumerators");
PX_DEBINFO_STATIC_ASSERT(offsetof(TEnumerationDescriptor, Text) == 16, "TEnumerationDescriptor.Text");
PX_DEBINFO_STATIC_ASSERT(sizeof(TPointerDescriptor) == 12, "TPointerDescriptor layout");
PX_DEBINFO_STATIC_ASSERT(sizeof(TStructureMember) == 24, "TStructureMember layout");
PX_DEBINFO_STATIC_ASSERT(offsetof(TStructureMember, Text) == 16, "TStructureMember.Text");
PX_DEBINFO_STATIC_ASSERT(sizeof(TStructureDescriptor) == 32, "TStructureDescriptor layout");
PX_DEBINFO_STATIC_ASSERT(offsetof(TStructureDescriptor, Members) == 16, "TStructureDescriptor.Members");
PX_DEBINFO_STATIC_ASSERT(offsetof(TStructureDescriptor, Text) == 24, "TStructureDescriptor.Text");
/* Worked layout: Version sits at 0 with 4 padding bytes after it. Six count and pointer pairs fill
   offsets 8 to 95, with Structures at 88. FileName is at 96 and BytesPerAddress at 104, and 4
   trailing bytes round the size up to a multiple of 8, giving 112. */
PX_DEBINFO_STATIC_ASSERT(sizeof(TDebugInfo) == 112, "TDebugInfo layout");
PX_DEBINFO_STATIC_ASSERT(offsetof(TDebugInfo, Arrays) == 8, "TDebugInfo.Arrays");
PX_DEBINFO_STATIC_ASSERT(offsetof(TDebugInfo, CompileUnitCount) == 32, "TDebugInfo.CompileUnitCount");
PX_DEBINFO_STATIC_ASSERT(offsetof(TDebugInfo, CompileUnits) == 40, "TDebugInfo.CompileUnits");
PX_DEBINFO_STATIC_ASSERT(offsetof(TDebugInfo, Structures) == 88, "TDebugInfo.Structures");
PX_DEBINFO_STATIC_ASSERT(offsetof(TDebugInfo, FileName) == 96, "TDebugInfo.FileName");
PX_DEBINFO_STATIC_ASSERT(offsetof(TDebugInfo, BytesPerAddress) == 104, "TDebugInfo.BytesPerAddress");

/* Loader exports besides the common ones. "Get" returns a structure owned by the
   loader, valid until the next "Load" or "Close" on the instance. */
typedef uint32_t (*TDbiLoad)(TPlgHandle AHandle, const char16_t* APath);
typedef TDebugInfo* (*TDbiGet)(TPlgHandle AHandle);

#undef PX_DEBINFO_STATIC_ASSERT
#ifdef __cplusplus
}
#endif

#endif
