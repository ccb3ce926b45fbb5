#pragma once
// Symbols by name (ASCII letter case ignored), in unit and symbol order, so an exact
// lookup does not compare every symbol of the table.
#include "IntfDebInfo.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TSymbolIndex {
public:
    struct TEntry {
        uint32_t Unit;
        uint32_t Symbol;
    };

    void Build(const TDebugInfo& AInfo);
    void Clear();
    bool Empty() const { return FEntries.empty(); }
    // The symbols named AName, in table order; empty when there are none.
    std::span<const TEntry> Find(std::string_view AName) const;

private:
    std::unordered_map<std::string, std::vector<TEntry>> FEntries;
};
