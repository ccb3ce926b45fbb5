/*
 * Answers questions about type kinds without trusting the structure's contents. Table and At turn
 * a pointer and count into a span or a bounds-checked element, and the public accessors wrap them
 * per table. TypeSize combines them: it follows array elements down to a non-array kind, then
 * reads the size from the referenced descriptor or from BaseSize.
 */
#include "DebugInfoKinds.h"

namespace {
template <typename T> std::span<const T> Table(const T* AData, uint32_t ACount) {
    // A null pointer gives an empty span whatever the count says.
    return AData ? std::span<const T>(AData, ACount) : std::span<const T>();
}

template <typename T> const T* At(const T* AData, uint32_t ACount, uint32_t AIndex) {
    // Both a null table and an index at or past the count give null.
    return AData && AIndex < ACount ? AData + AIndex : nullptr;
}

uint32_t BaseSize(uint32_t AKind, uint32_t ABytesPerAddress) {
    // With 2 bytes per address, sizes are in 2-byte units: dkInt32 gives 2 instead of 4, and
    // dkInt64 gives 4 instead of 8. Any other value gives the byte sizes.
    const bool wide = ABytesPerAddress == 2;
    switch (AKind) {
    case dkInt8:
    case dkUInt8:
        // An 8-bit kind stays 1 even with 2 bytes per address.
        return 1;
    case dkInt16:
    case dkUInt16:
        return wide ? 1 : 2;
    case dkInt32:
    case dkUInt32:
    case dkFloat32:
        return wide ? 2 : 4;
    case dkInt64:
    case dkUInt64:
    case dkFloat64:
        return wide ? 4 : 8;
    default:
        // Non-base kinds have no fixed size here.
        return 0;
    }
}
} // namespace

bool IsBaseKind(uint32_t AKind) {
    // Relies on dkInt8 through dkFloat64 being the consecutive values 1 to 10.
    return AKind >= dkInt8 && AKind <= dkFloat64;
}

bool IsStructureKind(uint32_t AKind) {
    return AKind == dkStructure || AKind == dkStructure2 || AKind == dkStructure3;
}

TTypeTable TableOfKind(uint32_t AKind) {
    if (IsStructureKind(AKind))
        return TTypeTable::Structures;
    switch (AKind) {
    case dkArray:
        return TTypeTable::Arrays;
    case dkBitField:
        return TTypeTable::BitFields;
    case dkPointer:
        return TTypeTable::Pointers;
    case dkEnumeration:
        return TTypeTable::Enumerations;
    default:
        return TTypeTable::None;
    }
}

TItemDataType KindToDataType(uint32_t AKind) {
    // Entries follow the enum order of the base kinds, so dkFloat32 (9) maps to index 8, idtF32.
    static constexpr TItemDataType base[] = {idtI8,  idtU8,  idtI16, idtU16, idtI32,
                                             idtU32, idtI64, idtU64, idtF32, idtF64};
    // The range check comes first, so the array is only indexed within its 10 entries.
    if (IsBaseKind(AKind))
        return base[AKind - dkInt8];
    if (AKind == dkBitField)
        return idtBitField;
    if (AKind == dkEnumeration)
        return idtEnumeration;
    return idtOther;
}

std::span<const TCompileUnitDescriptor> CompileUnits(const TDebugInfo& AInfo) {
    return Table(AInfo.CompileUnits, AInfo.CompileUnitCount);
}

std::span<const TSymbolDescriptor> Symbols(const TCompileUnitDescriptor& AUnit) {
    return Table(AUnit.Symbols, AUnit.SymbolCount);
}

std::span<const uint32_t> Dimensions(const TArrayDescriptor& AArray) {
    return Table(AArray.Dimensions, AArray.DimensionCount);
}

std::span<const TEnumerator> Enumerators(const TEnumerationDescriptor& AEnumeration) {
    return Table(AEnumeration.Enumerators, AEnumeration.EnumeratorCount);
}

std::span<const TStructureMember> Members(const TStructureDescriptor& AStructure) {
    return Table(AStructure.Members, AStructure.MemberCount);
}

std::string_view NameText(const char* AText) {
    return AText ? std::string_view(AText) : std::string_view();
}

const TArrayDescriptor* ArrayAt(const TDebugInfo& AInfo, uint32_t AIndex) {
    return At(AInfo.Arrays, AInfo.ArrayCount, AIndex);
}

const TBitFieldDescriptor* BitFieldAt(const TDebugInfo& AInfo, uint32_t AIndex) {
    return At(AInfo.BitFields, AInfo.BitFieldCount, AIndex);
}

const TEnumerationDescriptor* EnumerationAt(const TDebugInfo& AInfo, uint32_t AIndex) {
    return At(AInfo.Enumerations, AInfo.EnumerationCount, AIndex);
}

const TPointerDescriptor* PointerAt(const TDebugInfo& AInfo, uint32_t AIndex) {
    return At(AInfo.Pointers, AInfo.PointerCount, AIndex);
}

const TStructureDescriptor* StructureAt(const TDebugInfo& AInfo, uint32_t AIndex) {
    return At(AInfo.Structures, AInfo.StructureCount, AIndex);
}

uint32_t TableCount(const TDebugInfo& AInfo, TTypeTable ATable) {
    switch (ATable) {
    case TTypeTable::Arrays:
        // A null table counts as empty even if its count is nonzero, matching Table and At.
        return AInfo.Arrays ? AInfo.ArrayCount : 0;
    case TTypeTable::BitFields:
        return AInfo.BitFields ? AInfo.BitFieldCount : 0;
    case TTypeTable::Enumerations:
        return AInfo.Enumerations ? AInfo.EnumerationCount : 0;
    case TTypeTable::Pointers:
        return AInfo.Pointers ? AInfo.PointerCount : 0;
    case TTypeTable::Structures:
        return AInfo.Structures ? AInfo.StructureCount : 0;
    default:
        return 0;
    }
}

uint32_t TypeSize(const TDebugInfo& AInfo, uint32_t AKind, uint32_t AIndex, uint32_t ABytesPerAddress) {
    // Arrays of arrays are followed without recursion; more steps than arrays is a cycle.
    for (uint32_t step = 0; step <= TableCount(AInfo, TTypeTable::Arrays); ++step) {
        // With N arrays, a chain through distinct arrays ends within N steps and the next step
        // breaks here. For example, arrays 0 and 1 pointing at each other in a table of 2 use all
        // 3 steps and stay dkArray.
        if (AKind != dkArray)
            break;
        const TArrayDescriptor* array = ArrayAt(AInfo, AIndex);
        // An out-of-range element index ends the walk with size 0.
        if (!array)
            return 0;
        AKind = array->TypeKind;
        AIndex = array->TypeIndex;
    }
    // Still an array after the last step means a cycle.
    if (AKind == dkArray)
        return 0;
    if (IsStructureKind(AKind)) {
        const TStructureDescriptor* structure = StructureAt(AInfo, AIndex);
        return structure ? structure->ByteSize : 0;
    }
    switch (AKind) {
    case dkBitField: {
        const TBitFieldDescriptor* field = BitFieldAt(AInfo, AIndex);
        // A bit field takes the size of its underlying base kind, not its width.
        return field ? BaseSize(field->TypeKind, ABytesPerAddress) : 0;
    }
    case dkPointer: {
        const TPointerDescriptor* pointer = PointerAt(AInfo, AIndex);
        // Pointer, structure and enumeration sizes are the stored ByteSize, unconverted.
        return pointer ? pointer->ByteSize : 0;
    }
    case dkEnumeration: {
        const TEnumerationDescriptor* enumeration = EnumerationAt(AInfo, AIndex);
        return enumeration ? enumeration->ByteSize : 0;
    }
    default:
        // Unknown kinds fall to BaseSize, which returns 0 for them.
        return BaseSize(AKind, ABytesPerAddress);
    }
}
