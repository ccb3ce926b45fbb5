#pragma once
// A small hand-built debug-information structure, shared by the store's tests and the
// test loader plug-in. Unit "main.c": counter (i32 at 0x200), a (i32[5] at 0x100),
// m (u16[4][3] at 0x300), s (structure at 0x400: x i16 +0, flags bit field u8 3:4 +2,
// inner +4 = structure with value u32), mode (enumeration at 0x500), p (pointer at 0x600
// to a structure nothing else reaches). Unit "unit": name (u8 at 0x700). Each table starts
// with an entry no symbol reaches, so saving renumbers the others.
#include "IntfDebInfo.h"

namespace DebugInfoSample {
// Kinds, spelled out so the plug-in needs no runtime header.
enum : uint32_t {
    kI8 = 1,
    kU8 = 2,
    kI16 = 3,
    kU16 = 4,
    kI32 = 5,
    kU32 = 6,
    kStructure = 256,
    kArray = 257,
    kBitField = 258,
    kPointer = 259,
    kEnumeration = 260
};

inline uint32_t UnusedDims[] = {2};
inline uint32_t ADims[] = {5};
inline uint32_t MDims[] = {4, 3};
inline TArrayDescriptor Arrays[] = {
    {kI8, 0, 2, 1, UnusedDims},
    {kI32, 0, 20, 1, ADims}, // a
    {kU16, 0, 24, 2, MDims}, // m
};

inline TBitFieldDescriptor BitFields[] = {
    {kU8, 0, 1}, {kU8, 3, 4}, // s.flags
};

inline TEnumerator UnusedItems[] = {{7, "X"}};
inline TEnumerator ModeItems[] = {{0, "OFF"}, {1, "ON"}, {5, "AUTO"}};
inline TEnumerationDescriptor Enumerations[] = {
    {2, 1, UnusedItems, "unused_t"},
    {1, 3, ModeItems, "mode_t"},
};

inline TPointerDescriptor Pointers[] = {
    {2, kI8, 0}, {4, kStructure, 0}, // p -> target_t, reached only through p
};

inline TStructureMember TargetMembers[] = {{kU8, 0, 0, "c"}};
inline TStructureMember SMembers[] = {
    {kI16, 0, 0, "x"},
    {kBitField, 1, 2, "flags"},
    {kStructure, 3, 4, "inner"},
};
inline TStructureMember UnusedMembers[] = {{kU8, 0, 0, "u"}};
inline TStructureMember InnerMembers[] = {{kU32, 0, 0, "value"}};
inline TStructureDescriptor Structures[] = {
    {0, 1, 1, TargetMembers, "target_t"},
    {0, 8, 3, SMembers, "s_t"},
    {0, 1, 1, UnusedMembers, "unused_t"},
    {0, 4, 1, InnerMembers, "inner_t"},
};

inline TSymbolDescriptor MainSymbols[] = {
    {0x200, 0, kI32, 0, "counter"}, {0x100, 0, kArray, 1, "a"},          {0x300, 0, kArray, 2, "m"},
    {0x400, 0, kStructure, 1, "s"}, {0x500, 0, kEnumeration, 1, "mode"}, {0x600, 0, kPointer, 1, "p"},
};
inline TSymbolDescriptor UnitSymbols[] = {{0x700, 0, kU8, 0, "name"}};
inline TCompileUnitDescriptor Units[] = {
    {"main.c", 6, MainSymbols},
    {"unit", 1, UnitSymbols},
};

inline TDebugInfo Info(uint32_t ABytesPerAddress = 1) {
    TDebugInfo info{};
    info.Version = 2;
    info.ArrayCount = 3;
    info.Arrays = Arrays;
    info.BitFieldCount = 2;
    info.BitFields = BitFields;
    info.CompileUnitCount = 2;
    info.CompileUnits = Units;
    info.EnumerationCount = 2;
    info.Enumerations = Enumerations;
    info.PointerCount = 2;
    info.Pointers = Pointers;
    info.StructureCount = 4;
    info.Structures = Structures;
    info.BytesPerAddress = ABytesPerAddress;
    return info;
}
} // namespace DebugInfoSample
