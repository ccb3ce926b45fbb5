#pragma once
// Whether two node lists hold the same tree as the writer writes it: names, the attributes
// that are written, leaf texts (an element with children writes no text of its own).
// Walks without recursion, so deep trees are fine.
#include "Xml.h"

#include <utility>
#include <vector>

inline int32_t WrittenAttributeCount(const TXmlNode& ANode) {
    const TXmlNodeAttributes& attributes = ANode.Attributes();
    if (ANode.Dialect() == TXmlDialect::Standard)
        return attributes.Count();
    return attributes.Count() > 0 && !attributes[0]->Name().empty() ? 1 : 0;
}

inline bool SameXmlNode(const TXmlNode& A, const TXmlNode& B) {
    const int32_t count = WrittenAttributeCount(A);
    if (A.Name() != B.Name() || count != WrittenAttributeCount(B) || A.IsLeafNode() != B.IsLeafNode())
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (A.Attributes()[i]->Name() != B.Attributes()[i]->Name() ||
            A.Attributes()[i]->Value() != B.Attributes()[i]->Value())
            return false;
    return !A.IsLeafNode() || A.AsString() == B.AsString();
}

inline bool SameXmlTree(const TXmlNodeList& A, const TXmlNodeList& B) {
    std::vector<std::pair<const TXmlNodeList*, const TXmlNodeList*>> pending{{&A, &B}};
    while (!pending.empty()) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        if (a->Count() != b->Count())
            return false;
        for (int32_t i = 0; i < a->Count(); ++i) {
            if (!SameXmlNode(*(*a)[i], *(*b)[i]))
                return false;
            if (!(*a)[i]->IsLeafNode())
                pending.emplace_back(&(*a)[i]->Children(), &(*b)[i]->Children());
        }
    }
    return true;
}
