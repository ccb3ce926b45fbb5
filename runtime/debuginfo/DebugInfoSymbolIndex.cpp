/*
 * Maps each symbol name, upper-cased in ASCII, to the (unit, symbol) positions that carry it,
 * filled in unit then symbol order; Find upper-cases its query the same way.
 */
#include "DebugInfoSymbolIndex.h"

#include "DebugInfoKinds.h"
#include "TextUtils.h"

void TSymbolIndex::Build(const TDebugInfo& AInfo) {
    Clear();
    const auto units = CompileUnits(AInfo);
    for (uint32_t u = 0; u < units.size(); ++u) {
        const auto symbols = Symbols(units[u]);
        for (uint32_t s = 0; s < symbols.size(); ++s)
            FEntries[UpperCaseAscii(NameText(symbols[s].Text))].push_back({u, s});
    }
}

void TSymbolIndex::Clear() {
    FEntries.clear();
}

std::span<const TSymbolIndex::TEntry> TSymbolIndex::Find(std::string_view AName) const {
    const auto it = FEntries.find(UpperCaseAscii(AName));
    // The span points into the map's vector, so it stays valid only until the next Build or Clear.
    return it == FEntries.end() ? std::span<const TEntry>() : std::span<const TEntry>(it->second);
}
