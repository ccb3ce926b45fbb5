/*
 * Marks the type entries that symbols reach and numbers them per table, so a saved image can keep
 * just those entries and rewrite its references through WrittenIndex. Mark walks types with an
 * explicit stack and one mark per entry, so shared and cyclic types are followed once; Renumber
 * then turns the 0/1 marks into 1-based positions. CollectVariables walks each symbol's type
 * recursively with TVariableWalk, spelling out names with their selectors and stopping at limits
 * on depth, result count and visits.
 */
#include "DebugInfoTypeMarks.h"

#include <algorithm>
#include <utility>

namespace {
struct TTypeRef {
    uint32_t Kind;
    uint32_t Index;
};

// Element visits per dimension while spelling out array elements.
constexpr uint32_t kMaxSpelledIndexes = 9;
// Nesting depth of the spelled-out walk; deeper types are recorded as they are.
constexpr int kMaxVariableDepth = 16;

// Chosen by the enumeration's byte size; any size other than 1, 2 or 4, including 0, maps to
// idtI64.
TItemDataType EnumerationDataType(uint32_t AByteSize) {
    switch (AByteSize) {
    case 1:
        return idtI8;
    case 2:
        return idtI16;
    case 4:
        return idtI32;
    default:
        return idtI64;
    }
}

class TVariableWalk {
public:
    TVariableWalk(const TDebugInfo& AInfo, size_t AMaxCount) : FInfo(AInfo), FMaxCount(AMaxCount) {}

    // FUnit points at the caller's string and Add reads it, so AUnit must outlive this call.
    void Symbol(const std::string& AUnit, const TSymbolDescriptor& ASymbol) {
        FUnit = &AUnit;
        Visit(std::string(NameText(ASymbol.Text)), ASymbol.TypeKind, ASymbol.TypeIndex, 0);
    }
    // Also a budget of visits: types that record nothing must not keep the walk going.
    bool Full() const { return FResult.size() >= FMaxCount || FVisits >= 16 * FMaxCount; }
    std::vector<TDebugVariable> Take() { return std::move(FResult); }

private:
    // Drops the variable once the result limit or the visit budget is reached, so the walk never
    // holds more than FMaxCount entries.
    void Add(std::string AName, TItemDataType AType) {
        if (!Full())
            FResult.push_back({std::move(AName), *FUnit, AType});
    }

    void Visit(const std::string& AName, uint32_t AKind, uint32_t AIndex, int ADepth) {
        if (Full())
            return;
        // Every visit counts against the budget, including kinds that record nothing, such as a
        // missing descriptor.
        ++FVisits;
        // At the depth limit the name is kept, but its type is not followed further.
        if (ADepth >= kMaxVariableDepth) {
            Add(AName, idtOther);
            return;
        }
        if (const TArrayDescriptor* array = AKind == dkArray ? ArrayAt(FInfo, AIndex) : nullptr) {
            // Arrays with more dimensions than the depth limit are not spelled out, which also
            // bounds the recursion of Elements.
            if (array->DimensionCount > kMaxVariableDepth)
                Add(AName, idtOther);
            else
                Elements(AName, *array, 0, ADepth);
        } else if (const TBitFieldDescriptor* field =
                       AKind == dkBitField ? BitFieldAt(FInfo, AIndex) : nullptr) {
            // The bit width joins the name, as in "flags:3".
            Add(AName + ":" + std::to_string(field->Width), idtBitField);
        } else if (const TStructureDescriptor* structure =
                       IsStructureKind(AKind) ? StructureAt(FInfo, AIndex) : nullptr) {
            for (const TStructureMember& member : Members(*structure))
                Visit(AName + "." + std::string(NameText(member.Text)), member.TypeKind, member.TypeIndex,
                      ADepth + 1);
        } else if (const TEnumerationDescriptor* enumeration =
                       AKind == dkEnumeration ? EnumerationAt(FInfo, AIndex) : nullptr) {
            Add(AName, EnumerationDataType(enumeration->ByteSize));
        } else if (IsBaseKind(AKind) || AKind == dkPointer) {
            // A pointer records its own storage, not its target; other kinds and missing
            // descriptors record nothing.
            Add(AName, KindToDataType(AKind));
        }
    }

    // Recurses once per dimension, then visits the element at one more depth. Example: a [2][3]
    // array gives six names, [0][0] to [1][2]; a dimension of 20 spells out only indexes 0 to 8.
    void Elements(const std::string& AName, const TArrayDescriptor& AArray, size_t ADimension, int ADepth) {
        const std::span<const uint32_t> dims = Dimensions(AArray);
        if (ADimension == dims.size()) {
            Visit(AName, AArray.TypeKind, AArray.TypeIndex, ADepth + 1);
            return;
        }
        const uint32_t count = std::min(dims[ADimension], kMaxSpelledIndexes);
        // Counted so that large arrays whose elements record nothing still use up the budget.
        ++FVisits;
        for (uint32_t i = 0; i < count && !Full(); ++i)
            Elements(AName + "[" + std::to_string(i) + "]", AArray, ADimension + 1, ADepth);
    }

    const TDebugInfo& FInfo;
    const size_t FMaxCount;
    const std::string* FUnit = nullptr;
    size_t FVisits = 0;
    std::vector<TDebugVariable> FResult;
};
} // namespace

std::vector<uint32_t>& TTypeMarks::Used(TTypeTable ATable) {
    // Reuses the const lookup; for a table with no vector it yields the shared empty vector, whose
    // size puts any index out of range.
    return const_cast<std::vector<uint32_t>&>(std::as_const(*this).Used(ATable));
}

const std::vector<uint32_t>& TTypeMarks::Used(TTypeTable ATable) const {
    static const std::vector<uint32_t> none;
    switch (ATable) {
    case TTypeTable::Arrays:
        return FUsedArrays;
    case TTypeTable::BitFields:
        return FUsedBitFields;
    case TTypeTable::Enumerations:
        return FUsedEnumerations;
    case TTypeTable::Pointers:
        return FUsedPointers;
    case TTypeTable::Structures:
        return FUsedStructures;
    default:
        return none;
    }
}

void TTypeMarks::Clear() {
    for (auto* used : {&FUsedArrays, &FUsedBitFields, &FUsedEnumerations, &FUsedPointers, &FUsedStructures})
        used->clear();
    FUsedArrayCount = FUsedBitFieldCount = FUsedEnumerationCount = FUsedPointerCount = FUsedStructureCount =
        0;
}

void TTypeMarks::Mark(const TDebugInfo& AInfo) {
    Clear();
    // Each table starts with one 0 (not reached) per entry, so marks are indexed directly by
    // entry.
    for (TTypeTable table : {TTypeTable::Arrays, TTypeTable::BitFields, TTypeTable::Enumerations,
                             TTypeTable::Pointers, TTypeTable::Structures})
        Used(table).assign(TableCount(AInfo, table), 0);
    // An explicit stack: a long chain of nested types must not exhaust the call stack.
    std::vector<TTypeRef> pending;
    // Every symbol's type is a root; a type reached from several places is pushed each time but
    // followed once.
    for (const TCompileUnitDescriptor& unit : CompileUnits(AInfo))
        for (const TSymbolDescriptor& symbol : Symbols(unit))
            pending.push_back({symbol.TypeKind, symbol.TypeIndex});
    while (!pending.empty()) {
        const TTypeRef type = pending.back();
        pending.pop_back();
        // Kinds with no table get the empty vector and are skipped by the range check, as are
        // indexes past the end of a table.
        std::vector<uint32_t>& used = Used(TableOfKind(type.Kind));
        if (type.Index >= used.size() || used[type.Index] != 0)
            continue;
        used[type.Index] = 1;
        // An array with a zero-length dimension has no elements, so its element type is not
        // reached through it.
        if (type.Kind == dkArray) {
            const TArrayDescriptor& array = *ArrayAt(AInfo, type.Index);
            const std::span<const uint32_t> dims = Dimensions(array);
            if (std::none_of(dims.begin(), dims.end(), [](uint32_t ACount) { return ACount == 0; }))
                pending.push_back({array.TypeKind, array.TypeIndex});
        } else if (IsStructureKind(type.Kind)) {
            for (const TStructureMember& member : Members(*StructureAt(AInfo, type.Index)))
                pending.push_back({member.TypeKind, member.TypeIndex});
        }
        // Bit fields reach only a base kind; pointer targets and enumerations reach nothing.
    }
    // Renumbering after the whole walk gives positions in table order, whatever order the entries
    // were reached in.
    Renumber(FUsedArrays, FUsedArrayCount);
    Renumber(FUsedBitFields, FUsedBitFieldCount);
    Renumber(FUsedEnumerations, FUsedEnumerationCount);
    Renumber(FUsedPointers, FUsedPointerCount);
    Renumber(FUsedStructures, FUsedStructureCount);
}

// Example: marks {1, 0, 1, 1} become {1, 0, 2, 3} with ACount 3.
void TTypeMarks::Renumber(std::vector<uint32_t>& AUsed, uint32_t& ACount) {
    ACount = 0;
    for (uint32_t& used : AUsed)
        if (used != 0)
            used = ++ACount;
}

uint32_t TTypeMarks::Position(TTypeTable ATable, uint32_t AIndex) const {
    const std::vector<uint32_t>& used = Used(ATable);
    return AIndex < used.size() ? used[AIndex] : 0;
}

uint32_t TTypeMarks::Count(TTypeTable ATable) const {
    switch (ATable) {
    case TTypeTable::Arrays:
        return FUsedArrayCount;
    case TTypeTable::BitFields:
        return FUsedBitFieldCount;
    case TTypeTable::Enumerations:
        return FUsedEnumerationCount;
    case TTypeTable::Pointers:
        return FUsedPointerCount;
    case TTypeTable::Structures:
        return FUsedStructureCount;
    default:
        return 0;
    }
}

// Example: positions {1, 0, 2} give written indexes 0, kNoTypeIndex and 1.
uint32_t TTypeMarks::WrittenIndex(uint32_t AKind, uint32_t AIndex) const {
    const TTypeTable table = TableOfKind(AKind);
    if (table == TTypeTable::None)
        return AIndex;
    const uint32_t position = Position(table, AIndex);
    return position == 0 ? kNoTypeIndex : position - 1;
}

// An AMaxCount of 0 makes the walk full from the start, so the result is empty; the unit name is
// built once per unit and lent to the walk.
std::vector<TDebugVariable> CollectVariables(const TDebugInfo& AInfo, size_t AMaxCount) {
    TVariableWalk walk(AInfo, AMaxCount);
    for (const TCompileUnitDescriptor& unit : CompileUnits(AInfo)) {
        const std::string name(NameText(unit.Text));
        for (const TSymbolDescriptor& symbol : Symbols(unit))
            if (!walk.Full())
                walk.Symbol(name, symbol);
    }
    return walk.Take();
}
