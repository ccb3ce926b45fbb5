#pragma once
// Resolves a symbol text ("unit@name.member[2][3]:4") against the debug information: the
// variable's address, type and element count. Iterative, so a hostile structure or a long
// text cannot drive it into unbounded recursion.
#include "DebugInfoSymbolIndex.h"
#include "IntfDebInfo.h"
#include "base/Address.h"
#include "base/ItemTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using TSymbolAliases = std::vector<std::pair<int32_t, std::string>>; // key, text

// Outputs of a lookup. A successful lookup sets what its case names and keeps the rest;
// a failed one changes only Count (to 1).
struct TSymbolProps {
    TAddress Address;
    TItemDataType DataType = idtOther;
    TItemDataType BaseType = idtOther;
    std::string CompileUnit;
    int32_t AddressWidth = 0;
    int32_t Count = 1;
    const void* Node = nullptr;
    // The lookup replaced the aliases (an enumeration).
    bool AliasesFilled = false;
};

// AParentNode (a browser node, opaque here) turns on completion: names also match by
// prefix when no exact match resolves, and an index without its "]" takes the rest of
// the text. AAliases, when given, receives an enumeration's values. Texts are UTF-8.
// AIndex, when given, must have been built from AInfo; it only makes exact matches faster.
bool LookupSymbol(const TDebugInfo& AInfo, uint32_t ABytesPerAddress, std::string_view AFullSymbol,
                  const void* AParentNode, TSymbolProps& AProps, TSymbolAliases* AAliases,
                  const TSymbolIndex* AIndex = nullptr);
