#pragma once
// Type kinds of the debug-information structure and the facts derived from them: the
// table a kind refers to, its item data type and its size in target address units.
// Every table access goes through the checked accessors here: the structure may come
// from a file, a backup or the unit itself, so no index or count is trusted.
#include "IntfDebInfo.h"
#include "base/ItemTypes.h"

#include <cstdint>
#include <span>
#include <string_view>

enum TDebugTypeKind : uint32_t {
    dkInt8 = 1,
    dkUInt8,
    dkInt16,
    dkUInt16,
    dkInt32,
    dkUInt32,
    dkInt64,
    dkUInt64,
    dkFloat32,
    dkFloat64,
    dkStructure = 256,
    dkArray = 257,
    dkBitField = 258,
    dkPointer = 259,
    dkEnumeration = 260,
    dkStructure2 = 261,
    dkStructure3 = 262
};

// Written for a table reference whose entry is not part of the written data.
inline constexpr uint32_t kNoTypeIndex = 0xFFFFFFFF;

// The tables a type index can refer to.
enum class TTypeTable { None, Arrays, BitFields, Enumerations, Pointers, Structures };

bool IsBaseKind(uint32_t AKind);
bool IsStructureKind(uint32_t AKind);
TTypeTable TableOfKind(uint32_t AKind);
// The item data type of a kind (base kinds, bit field, enumeration; idtOther otherwise).
TItemDataType KindToDataType(uint32_t AKind);

// Tables and texts as spans: empty for a null pointer, so a null table never reads.
std::span<const TCompileUnitDescriptor> CompileUnits(const TDebugInfo& AInfo);
std::span<const TSymbolDescriptor> Symbols(const TCompileUnitDescriptor& AUnit);
std::span<const uint32_t> Dimensions(const TArrayDescriptor& AArray);
std::span<const TEnumerator> Enumerators(const TEnumerationDescriptor& AEnumeration);
std::span<const TStructureMember> Members(const TStructureDescriptor& AStructure);
std::string_view NameText(const char* AText);

// Null when the index lies outside its table.
const TArrayDescriptor* ArrayAt(const TDebugInfo& AInfo, uint32_t AIndex);
const TBitFieldDescriptor* BitFieldAt(const TDebugInfo& AInfo, uint32_t AIndex);
const TEnumerationDescriptor* EnumerationAt(const TDebugInfo& AInfo, uint32_t AIndex);
const TPointerDescriptor* PointerAt(const TDebugInfo& AInfo, uint32_t AIndex);
const TStructureDescriptor* StructureAt(const TDebugInfo& AInfo, uint32_t AIndex);
uint32_t TableCount(const TDebugInfo& AInfo, TTypeTable ATable);

// Size in address units. An array counts as the size of its element type, followed
// through nested arrays (a cycle of arrays gives 0).
uint32_t TypeSize(const TDebugInfo& AInfo, uint32_t AKind, uint32_t AIndex, uint32_t ABytesPerAddress);
