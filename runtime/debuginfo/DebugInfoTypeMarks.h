#pragma once
// Which type entries the symbols reach, and their positions among the reached entries of
// their table: a saved image keeps only those, renumbered.
#include "DebugInfoKinds.h"

#include <cstdint>
#include <string>
#include <vector>

class TTypeMarks {
public:
    // Marks every entry reachable from a symbol, then numbers the marked entries 1, 2, 3 ...
    // per table in table order. Each entry is visited once, so cycles end.
    void Mark(const TDebugInfo& AInfo);
    void Clear();

    // 0 = not reached, else the 1-based position among the reached entries of the table.
    uint32_t Position(TTypeTable ATable, uint32_t AIndex) const;
    uint32_t Count(TTypeTable ATable) const;
    // The index to write for a reference: base and other kinds unchanged, table kinds
    // renumbered (position - 1), kNoTypeIndex for an entry that is not written.
    uint32_t WrittenIndex(uint32_t AKind, uint32_t AIndex) const;

private:
    std::vector<uint32_t>& Used(TTypeTable ATable);
    const std::vector<uint32_t>& Used(TTypeTable ATable) const;
    void Renumber(std::vector<uint32_t>& AUsed, uint32_t& ACount);

    std::vector<uint32_t> FUsedArrays, FUsedBitFields, FUsedEnumerations, FUsedPointers, FUsedStructures;
    uint32_t FUsedArrayCount = 0, FUsedBitFieldCount = 0, FUsedEnumerationCount = 0, FUsedPointerCount = 0,
             FUsedStructureCount = 0;
};

// One variable the symbols reach (name with its selectors, unit, item data type).
struct TDebugVariable {
    std::string Name;
    std::string Unit;
    TItemDataType DataType = idtOther;
};

// The variables of every symbol: array elements (the first nine indexes of each
// dimension), structure members and bit fields spelled out. Bounded in depth and count.
std::vector<TDebugVariable> CollectVariables(const TDebugInfo& AInfo, size_t AMaxCount = 65536);
