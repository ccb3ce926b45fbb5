/*
 * Holds tables read from a stream and links them into the TDebugInfo structure. Readers fill the
 * public vectors and store names through KeepText. Publish then sets every descriptor's pointer
 * and count from the owning vectors, pairing nested lists with their parents by index.
 */
#include "DebugInfoData.h"

namespace {
template <typename T> T* DataOrNull(std::vector<T>& AItems) {
    // Empty tables become null, which the span helpers read as empty.
    return AItems.empty() ? nullptr : AItems.data();
}

template <typename T> uint32_t CountOf(const std::vector<T>& AItems) {
    return static_cast<uint32_t>(AItems.size());
}
} // namespace

const char* TDebugInfoData::KeepText(std::string AText) {
    // FTexts is a deque, so appending keeps earlier strings in place and their c_str pointers
    // valid.
    return FTexts.emplace_back(std::move(AText)).c_str();
}

void TDebugInfoData::Publish() {
    // Pairs by index up to the shorter of the two lists. After a full read, each parent has
    // exactly one list.
    for (size_t i = 0; i < Units.size() && i < UnitSymbols.size(); ++i) {
        Units[i].Symbols = DataOrNull(UnitSymbols[i]);
        Units[i].SymbolCount = CountOf(UnitSymbols[i]);
    }
    for (size_t i = 0; i < Arrays.size() && i < ArrayDimensions.size(); ++i) {
        Arrays[i].Dimensions = DataOrNull(ArrayDimensions[i]);
        Arrays[i].DimensionCount = CountOf(ArrayDimensions[i]);
    }
    for (size_t i = 0; i < Enumerations.size() && i < EnumerationItems.size(); ++i) {
        Enumerations[i].Enumerators = DataOrNull(EnumerationItems[i]);
        Enumerations[i].EnumeratorCount = CountOf(EnumerationItems[i]);
    }
    for (size_t i = 0; i < Structures.size() && i < StructureMembers.size(); ++i) {
        Structures[i].Members = DataOrNull(StructureMembers[i]);
        Structures[i].MemberCount = CountOf(StructureMembers[i]);
    }
    FInfo.CompileUnits = DataOrNull(Units);
    FInfo.CompileUnitCount = CountOf(Units);
    FInfo.Arrays = DataOrNull(Arrays);
    FInfo.ArrayCount = CountOf(Arrays);
    FInfo.BitFields = DataOrNull(BitFields);
    FInfo.BitFieldCount = CountOf(BitFields);
    FInfo.Enumerations = DataOrNull(Enumerations);
    FInfo.EnumerationCount = CountOf(Enumerations);
    FInfo.Pointers = DataOrNull(Pointers);
    FInfo.PointerCount = CountOf(Pointers);
    FInfo.Structures = DataOrNull(Structures);
    FInfo.StructureCount = CountOf(Structures);
}
