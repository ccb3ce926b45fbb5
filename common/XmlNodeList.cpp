/*
 * Owns a node's children as unique_ptrs, and every node that enters passes through Adopt, which
 * points its parent link at the list's owner. PeekNode takes a node out and clears that link.
 * DeleteNode is PeekNode with the result thrown away, and SetNode swaps in a replacement. Clear
 * and the destructor free whole subtrees with a loop instead of recursion.
 */
#include "Xml.h"

#include "TextUtils.h"

TXmlNodeList::TXmlNodeList(TXmlNode* AParent, TXmlDialect ADialect) : FParent(AParent), FDialect(ADialect) {}

TXmlNodeList::~TXmlNodeList() {
    // Goes through Clear, so destroying a list with a very deep subtree does not recurse.
    Clear();
}

// The caller's pointer is moved from and is null afterwards, so callers use the returned raw
// pointer.
TXmlNode* TXmlNodeList::Adopt(std::unique_ptr<TXmlNode>& ANode) {
    ANode->FParent = FParent;
    FList.push_back(std::move(ANode));
    return FList.back().get();
}

TXmlNode* TXmlNodeList::Add(std::string_view AName) {
    auto node = std::make_unique<TXmlNode>(FDialect);
    node->SetName(AName);
    return Adopt(node);
}

// The value is set through SetAsString after the name, on a node that is already in the list.
TXmlNode* TXmlNodeList::AddNode(std::string_view AName, std::string_view AValue) {
    TXmlNode* node = Add(AName);
    node->SetAsString(AValue);
    return node;
}

TXmlNode* TXmlNodeList::PokeNode(std::unique_ptr<TXmlNode> ANode) {
    // A null node adds nothing and returns null.
    return ANode ? Adopt(ANode) : nullptr;
}

std::unique_ptr<TXmlNode> TXmlNodeList::PeekNode(int32_t AIndex) {
    // at() throws for a bad index before anything is moved or erased, so the list is unchanged on
    // failure.
    std::unique_ptr<TXmlNode> node = std::move(FList.at(static_cast<size_t>(AIndex)));
    FList.erase(FList.begin() + AIndex);
    // The returned node no longer points at this list's owner.
    node->FParent = nullptr;
    return node;
}

std::unique_ptr<TXmlNode> TXmlNodeList::PeekNode(const TXmlNode* ANode) {
    const int32_t index = IndexOf(ANode);
    // A node that is not in this list gives null rather than an exception.
    return index < 0 ? nullptr : PeekNode(index);
}

TXmlNode* TXmlNodeList::SetNode(int32_t AIndex, std::unique_ptr<TXmlNode> ANode) {
    // With a null replacement the slot keeps its current node.
    if (!ANode)
        return nullptr;
    std::unique_ptr<TXmlNode>& slot = FList.at(static_cast<size_t>(AIndex));
    // The replaced node is held here until the method returns, so it is destroyed only after the
    // new node is in the slot.
    std::unique_ptr<TXmlNode> old = std::move(slot);
    ANode->FParent = FParent;
    slot = std::move(ANode);
    return slot.get();
}

// Throws like PeekNode for an out-of-range index.
void TXmlNodeList::DeleteNode(int32_t AIndex) {
    PeekNode(AIndex);
}

// Unlike the index form, a node not found here is silently ignored.
void TXmlNodeList::DeleteNode(const TXmlNode* ANode) {
    PeekNode(ANode);
}

void TXmlNodeList::Clear() {
    // Destroyed one at a time from a flat work list: deep trees never recurse.
    TStorage pending = std::move(FList);
    // The moved-from vector is only valid, not known to be empty, so it is emptied explicitly.
    FList.clear();
    while (!pending.empty()) {
        std::unique_ptr<TXmlNode> node = std::move(pending.back());
        pending.pop_back();
        // DetachChildren receives the work list, and the node itself is destroyed at the end of
        // the iteration.
        node->DetachChildren(pending);
    }
}

void TXmlNodeList::Assign(const TXmlNodeList& ASource) {
    // Assigning a list to itself would clear the source before copying.
    if (&ASource == this)
        return;
    // Copy first: the source may live inside this list.
    TStorage copies;
    copies.reserve(ASource.FList.size());
    for (const auto& source : ASource.FList) {
        // Each copy keeps its source node's dialect, not this list's FDialect.
        copies.push_back(std::make_unique<TXmlNode>(source->Dialect()));
        copies.back()->Assign(*source);
    }
    // Clear runs only after every copy exists, so a source that lies inside this list is still
    // whole while it is being read.
    Clear();
    for (auto& copy : copies)
        Adopt(copy);
}

// Compares by address, so only a node owned by this very list is found; -1 otherwise.
int32_t TXmlNodeList::IndexOf(const TXmlNode* ANode) const {
    for (size_t i = 0; i < FList.size(); ++i)
        if (FList[i].get() == ANode)
            return static_cast<int32_t>(i);
    return -1;
}

TXmlNode* TXmlNodeList::Find(std::string_view AName) const {
    // The Configurator dialect matches names exactly. The other dialect ignores ASCII letter case.
    // Either way the first match wins.
    const bool exact = FDialect == TXmlDialect::Configurator;
    for (const auto& node : FList)
        if (exact ? node->Name() == AName : SameTextAscii(node->Name(), AName))
            return node.get();
    return nullptr;
}
