/*
 * Resolves a symbol text by splitting it at the first '@' into a unit filter and a path, taking
 * candidate symbols by the path's first name, then walking the rest of the path from each
 * candidate's type with TResolver until one resolves. The walk is a loop over selectors: '.' steps
 * into a structure member, '[' reads indexes, ':' ends at a bit field and 0 ends at Leaf, which
 * reports what the final type holds. Each candidate resolves into copies that are committed only
 * on success. An exact pass, through the index when one is given, runs before a prefix pass, and
 * the prefix pass runs only with a parent node.
 */
#include "DebugInfoSymbolLookup.h"

#include "DebugInfoKinds.h"
#include "TextConv.h"

#include <algorithm>

namespace {
// Characters that end a name in a path; '*' is split off like the others, but no case of Resolve
// accepts it.
constexpr std::string_view kSelectors = ".[:*";

// ASCII only: Latin-1 letters above 127 keep their case, so each matches only itself.
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameText(std::string_view A, std::string_view B) {
    return A.size() == B.size() &&
           std::equal(A.begin(), A.end(), B.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

bool StartsWithText(std::string_view AText, std::string_view APrefix) {
    return AText.size() >= APrefix.size() && SameText(AText.substr(0, APrefix.size()), APrefix);
}

// A name up to the next selector character; the selector (0 at the end) and the rest.
struct TPathStep {
    std::string_view Name;
    char Selector = 0;
    std::string_view Rest;
};

// Example: "a.b[2]" gives name "a", selector '.', rest "b[2]"; a path with no selector is all
// name, with selector 0 and an empty rest.
TPathStep SplitStep(std::string_view APath) {
    const size_t at = APath.find_first_of(kSelectors);
    if (at == std::string_view::npos)
        return {APath, 0, {}};
    return {APath.substr(0, at), APath[at], APath.substr(at + 1)};
}

// The selector an element of this kind continues with.
char SelectorOfKind(uint32_t AKind) {
    if (IsStructureKind(AKind))
        return '.';
    if (AKind == dkArray)
        return '[';
    if (AKind == dkBitField)
        return ':';
    return 0;
}

// Accepts 1 to 10 decimal digits only, with no sign or blanks; ten digits fit in uint64_t before
// the range check. The value must be below ALimit, so a dimension of 0 accepts no index; with
// limit 12, "12" fails and "11" gives 11.
bool ParseIndex(std::string_view AText, uint32_t ALimit, uint32_t& AIndex) {
    if (AText.empty() || AText.size() > 10 ||
        !std::all_of(AText.begin(), AText.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    uint64_t value = 0;
    for (char c : AText)
        value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value >= ALimit)
        return false;
    AIndex = static_cast<uint32_t>(value);
    return true;
}

class TResolver {
public:
    // FPrefix makes member names, and unit names in LookupPass, match by prefix; FCompletion lets
    // an index without its ']' take the rest of the text.
    TResolver(const TDebugInfo& AInfo, uint32_t ABytesPerAddress, bool APrefix, bool ACompletion)
        : FInfo(AInfo), FBytesPerAddress(ABytesPerAddress), FPrefix(APrefix), FCompletion(ACompletion) {}

    bool NameMatches(std::string_view AName, std::string_view AWanted) const {
        return FPrefix ? StartsWithText(AName, AWanted) : SameText(AName, AWanted);
    }

    // Resolves into AProps / AAliases; both are scratch copies of the caller's values.
    bool Resolve(uint32_t AAddress, uint32_t AKind, uint32_t AIndex, char ASelector, std::string_view ARest,
                 TSymbolProps& AProps, TSymbolAliases* AAliases) const {
        // Working copies: address gathers member offsets and index strides, kind and index name
        // the current type, and selector and rest hold what remains of the path.
        uint32_t address = AAddress, kind = AKind, index = AIndex;
        char selector = ASelector;
        std::string_view rest = ARest;
        size_t firstFreeDim = 0; // dimensions of a partial array already indexed
        // Every pass consumes text or ends; the bound only guards that promise.
        for (size_t pass = 0; pass < 2 * ARest.size() + 8; ++pass) {
            switch (selector) {
            case '.': {
                const TStructureDescriptor* structure =
                    IsStructureKind(kind) ? StructureAt(FInfo, index) : nullptr;
                if (!structure)
                    return false;
                // A path that ends in '.', as in "rec." while typing, resolves to the structure
                // itself, typed idtOther.
                if (rest.empty())
                    return Result(address, idtOther, AProps);
                const TPathStep step = SplitStep(rest);
                const auto members = Members(*structure);
                // The first member in declaration order that matches wins, so with prefix matching
                // "a" picks the first member whose name starts with A.
                const auto member =
                    std::find_if(members.begin(), members.end(), [&](const TStructureMember& m) {
                        return NameMatches(NameText(m.Text), step.Name);
                    });
                if (member == members.end())
                    return false;
                address += member->Offset;
                kind = member->TypeKind;
                index = member->TypeIndex;
                selector = step.Selector;
                rest = step.Rest;
                firstFreeDim = 0;
                break;
            }
            case '[': {
                const TArrayDescriptor* array = kind == dkArray ? ArrayAt(FInfo, index) : nullptr;
                if (!array)
                    return false;
                // Indexing starts at firstFreeDim, the first dimension not yet indexed.
                size_t dim = firstFreeDim;
                if (!Indexes(*array, dim, address, rest))
                    return false;
                // Once all dimensions are indexed, the walk moves on to the element type, and the
                // element kind alone chooses the next selector, because Indexes has already
                // skipped the character after the last ']'. Example: for "arr[2].x" the rest
                // "2].x" becomes "x", and a structure element continues with '.'.
                if (dim == array->DimensionCount) {
                    kind = array->TypeKind;
                    index = array->TypeIndex;
                    selector = SelectorOfKind(kind);
                    firstFreeDim = 0;
                } else {
                    // A partial array; another "[" would stop at the same missing index.
                    firstFreeDim = dim;
                    // The address stays at the start of the first unindexed dimension; when the
                    // selector comes out 0, Leaf reports that dimension's length as Count.
                    selector = SelectorOfKind(array->TypeKind);
                    if (selector == '[')
                        selector = 0;
                }
                break;
            }
            // Text after ':' is not read: the bit offset and width come from the descriptor, each
            // clamped to 255 to fit its byte.
            case ':': {
                const TBitFieldDescriptor* field = kind == dkBitField ? BitFieldAt(FInfo, index) : nullptr;
                if (!field)
                    return false;
                AProps.BaseType = KindToDataType(field->TypeKind);
                AProps.Address = {address, static_cast<uint8_t>(std::min<uint32_t>(field->Offset, 255)),
                                  static_cast<uint8_t>(std::min<uint32_t>(field->Width, 255))};
                AProps.DataType = idtBitField;
                return true;
            }
            case 0:
                return Leaf(address, kind, index, firstFreeDim, AProps, AAliases);
            default: // "*" names nothing
                return false;
            }
        }
        // Reached only when the pass bound runs out.
        return false;
    }

private:
    // Reads "i]" per dimension from ADim on; ADim ends at the first dimension not indexed.
    // False for an index that is there but not valid.
    bool Indexes(const TArrayDescriptor& AArray, size_t& ADim, uint32_t& AAddress,
                 std::string_view& ARest) const {
        const auto dims = Dimensions(AArray);
        const uint32_t elementSize = TypeSize(FInfo, AArray.TypeKind, AArray.TypeIndex, FBytesPerAddress);
        for (; ADim < dims.size(); ++ADim) {
            // Each dimension expects "digits]" followed by one more character, which is skipped
            // without a check: that is the '[' of the next dimension, or the selector after the
            // last one.
            size_t close = ARest.find(']');
            // Without a ']' the index is left unread unless completing; when completing it takes
            // the rest of the text, as in "arr[1" typed so far.
            if (close == std::string_view::npos) {
                if (!FCompletion || ARest.empty())
                    return true;
                close = ARest.size();
            }
            const std::string_view text = ARest.substr(0, close);
            // An empty index, as in "arr[]", stops indexing here without failing and leaves a
            // partial array.
            if (text.empty())
                return true;
            uint32_t i = 0;
            if (!ParseIndex(text, dims[ADim], i))
                return false;
            // Row-major stride: the element size times the lengths of all later dimensions.
            // Example: dims {3, 4} with 2-byte elements and "1][2]" add 1*8, then 2*2, 12 bytes in
            // all.
            uint32_t stride = elementSize;
            for (size_t later = ADim + 1; later < dims.size(); ++later)
                stride *= dims[later];
            AAddress += i * stride;
            // The min keeps the cut inside the text when nothing, or only ']', follows the index.
            ARest.remove_prefix(std::min(close + 2, ARest.size()));
        }
        return true;
    }

    // Sets a byte address with no bit offset or width; Count, BaseType and the other fields keep
    // what they held.
    static bool Result(uint32_t AAddress, TItemDataType AType, TSymbolProps& AProps) {
        AProps.Address = {AAddress, 0, 0};
        AProps.DataType = AType;
        return true;
    }

    bool Leaf(uint32_t AAddress, uint32_t AKind, uint32_t AIndex, size_t AFirstFreeDim, TSymbolProps& AProps,
              TSymbolAliases* AAliases) const {
        // The aliases are replaced only when both the descriptor and an alias list exist; a
        // missing descriptor still resolves, typed idtOther.
        if (AKind == dkEnumeration) {
            const TEnumerationDescriptor* enumeration = EnumerationAt(FInfo, AIndex);
            if (enumeration && AAliases) {
                AProps.AliasesFilled = true;
                AAliases->clear();
                for (const TEnumerator& item : Enumerators(*enumeration))
                    AAliases->emplace_back(static_cast<int32_t>(item.Value),
                                           Latin1ToUtf8(NameText(item.Text)));
            }
            return Result(AAddress, enumeration ? idtEnumeration : idtOther, AProps);
        }
        // A whole or partly indexed array reports its element type, and the length of its first
        // unindexed dimension as Count. No dimension left, or elements of size 0, give an untyped
        // result. Example: a 10-element array looked up by its bare name gives Count 10.
        if (AKind == dkArray) {
            const TArrayDescriptor* array = ArrayAt(FInfo, AIndex);
            if (!array || AFirstFreeDim >= Dimensions(*array).size() ||
                TypeSize(FInfo, array->TypeKind, array->TypeIndex, FBytesPerAddress) == 0)
                return Result(AAddress, idtOther, AProps);
            AProps.Count =
                static_cast<int32_t>(std::min<uint32_t>(array->Dimensions[AFirstFreeDim], INT32_MAX));
            return Result(AAddress, KindToDataType(array->TypeKind), AProps);
        }
        // A pointer reports its own storage; only its byte size is recorded, as AddressWidth.
        if (AKind == dkPointer) {
            if (const TPointerDescriptor* pointer = PointerAt(FInfo, AIndex))
                AProps.AddressWidth = static_cast<int32_t>(std::min<uint32_t>(pointer->ByteSize, INT32_MAX));
            return Result(AAddress, idtOther, AProps);
        }
        // A bit field without its ":" is the storage that holds it, not the field.
        return Result(AAddress, IsBaseKind(AKind) ? KindToDataType(AKind) : idtOther, AProps);
    }

    const TDebugInfo& FInfo;
    const uint32_t FBytesPerAddress;
    const bool FPrefix;
    const bool FCompletion;
};

// Resolves one symbol of a unit into AProps (and AAliases) when it resolves.
bool TryResolve(const TResolver& AResolver, const TCompileUnitDescriptor& AUnit,
                const TSymbolDescriptor& ASymbol, const TPathStep& AStep, const void* AParentNode,
                TSymbolProps& AProps, TSymbolAliases* AAliases) {
    // Resolve writes into these copies even when it later fails, so they reach the caller only on
    // success.
    TSymbolProps props = AProps;
    TSymbolAliases aliases = AAliases ? *AAliases : TSymbolAliases();
    if (!AResolver.Resolve(ASymbol.Address, ASymbol.TypeKind, ASymbol.TypeIndex, AStep.Selector, AStep.Rest,
                           props, AAliases ? &aliases : nullptr))
        return false;
    props.CompileUnit = Latin1ToUtf8(NameText(AUnit.Text));
    props.Node = AParentNode;
    AProps = std::move(props);
    if (AAliases)
        *AAliases = std::move(aliases);
    return true;
}

bool LookupPass(const TDebugInfo& AInfo, uint32_t ABytesPerAddress, std::string_view AUnit,
                const TPathStep& AStep, bool APrefix, const void* AParentNode, TSymbolProps& AProps,
                TSymbolAliases* AAliases, const TSymbolIndex* AIndex) {
    // Completion, where an index may lack its ']', is on exactly when there is a parent node.
    const TResolver resolver(AInfo, ABytesPerAddress, APrefix, AParentNode != nullptr);
    const auto units = CompileUnits(AInfo);
    // The index holds exact names, so it serves only the exact pass. Entries outside the current
    // tables are skipped, and when nothing resolves through the index the pass ends without a
    // scan.
    if (AIndex && !APrefix) {
        for (const TSymbolIndex::TEntry& entry : AIndex->Find(AStep.Name)) {
            if (entry.Unit >= units.size() || entry.Symbol >= Symbols(units[entry.Unit]).size())
                continue;
            const TCompileUnitDescriptor& unit = units[entry.Unit];
            // In the prefix pass the unit filter also matches by prefix.
            if (!AUnit.empty() && !resolver.NameMatches(NameText(unit.Text), AUnit))
                continue;
            if (TryResolve(resolver, unit, Symbols(unit)[entry.Symbol], AStep, AParentNode, AProps, AAliases))
                return true;
        }
        return false;
    }
    // Scans in unit order, then symbol order; the first candidate that resolves wins.
    for (const TCompileUnitDescriptor& unit : units) {
        if (!AUnit.empty() && !resolver.NameMatches(NameText(unit.Text), AUnit))
            continue;
        for (const TSymbolDescriptor& symbol : Symbols(unit))
            if (resolver.NameMatches(NameText(symbol.Text), AStep.Name) &&
                TryResolve(resolver, unit, symbol, AStep, AParentNode, AProps, AAliases))
                return true;
    }
    return false;
}
} // namespace

bool LookupSymbol(const TDebugInfo& AInfo, uint32_t ABytesPerAddress, std::string_view AFullSymbol,
                  const void* AParentNode, TSymbolProps& AProps, TSymbolAliases* AAliases,
                  const TSymbolIndex* AIndex) {
    if (AFullSymbol.empty())
        return false;
    // These are set before any matching, so a failed lookup leaves Count at 1 and AliasesFilled
    // false, while the other outputs keep their values.
    AProps.Count = 1;
    AProps.AliasesFilled = false;
    // Names in the tables are 8-bit (Latin-1) texts.
    const std::string full = Utf8ToLatin1(AFullSymbol);
    // Only the first '@' splits: "u@x" looks in units named u, "@x" and "x" look in every unit,
    // and any later '@' stays in the path.
    const size_t at = full.find('@');
    const std::string_view unit =
        at == std::string::npos ? std::string_view() : std::string_view(full).substr(0, at);
    const std::string_view path =
        at == std::string::npos ? std::string_view(full) : std::string_view(full).substr(at + 1);
    const TPathStep step = SplitStep(path);
    // The exact pass comes first; only with a parent node does a prefix pass follow, and that pass
    // scans without the index.
    if (LookupPass(AInfo, ABytesPerAddress, unit, step, false, AParentNode, AProps, AAliases, AIndex))
        return true;
    return AParentNode &&
           LookupPass(AInfo, ABytesPerAddress, unit, step, true, AParentNode, AProps, AAliases, nullptr);
}
