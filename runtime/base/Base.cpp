/*
 * Implements the update lock, value aliases and the undo stack. Changed runs DoUpdate at once, or
 * while locked only sets a flag for the final unlock. The alias setters call Changed only when a
 * value really changes. The undo stack stamps each pushed record with the current group number,
 * and PopGroup removes the run of top records that share one number.
 */
#include "Base.h"

#include "TextUtils.h"

void TUpdateLockable::Changed() {
    if (FUpdateLock != 0)
        FChanged = true;
    else
        DoUpdate();
}

void TUpdateLockable::LockUpdate() {
    ++FUpdateLock;
    // A change signalled before a nested lock is not reported at the outer release.
    FChanged = false;
}

void TUpdateLockable::UnlockUpdate(bool ACallUpdate) {
    // An unlock at depth 0 is ignored, so the depth never goes negative.
    if (FUpdateLock < 1)
        return;
    --FUpdateLock;
    // Only the outermost release runs the update, and only when a change came since the last
    // LockUpdate and ACallUpdate is true; otherwise FChanged stays set.
    if (FUpdateLock == 0 && FChanged && ACallUpdate)
        DoUpdate();
}

void TBaseObject::Assign(const TBaseObject& /*ASource*/) {}

void TValueAlias::SetKey(int32_t AKey) {
    if (FKey == AKey)
        return;
    FKey = AKey;
    Changed();
}

void TValueAlias::SetText(const std::string& AText) {
    if (FText == AText)
        return;
    FText = AText;
    Changed();
}

void TValueAlias::Assign(const TBaseObject& ASource) {
    const auto* source = dynamic_cast<const TValueAlias*>(&ASource);
    // A source that is not a value alias, or is this object, copies nothing.
    if (!source || source == this)
        return;
    // Under the guard both setters run before at most one DoUpdate.
    TUpdateGuard guard(*this);
    SetKey(source->FKey);
    SetText(source->FText);
}

TValueAlias* TValueAliases::AddAlias(int32_t AKey, const std::string& AText) {
    return Add(std::make_unique<TValueAlias>(AKey, AText));
}

bool TValueAliases::EqualProperties(const TValueAliases& ASource) const {
    if (Count() != ASource.Count())
        return false;
    // Order matters: the same pairs in another order are not equal.
    for (int32_t i = 0; i < Count(); ++i)
        if (Items(i)->Key() != ASource[i]->Key() || Items(i)->Text() != ASource[i]->Text())
            return false;
    return true;
}

int32_t TValueAliases::FindKey(const std::string& AText) const {
    for (const auto& alias : *this)
        if (alias->Text() == AText)
            return alias->Key();
    return 0;
}

std::string TValueAliases::FindText(int32_t AKey) const {
    for (const auto& alias : *this)
        if (alias->Key() == AKey)
            return alias->Text();
    // For example, a missing key 7 gives "(7)".
    return "(" + std::to_string(AKey) + ")";
}

int32_t TValueAliases::SearchKeyIndex(const std::string& AText) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (SameTextAscii(Items(i)->Text(), AText))
            return i;
    return -1;
}

std::unique_ptr<TUndoItem> TUndoItem::CreateWith(TUndoItemType AItemType, const std::string& AItemContent,
                                                 const std::string& AItemOldContent, int32_t AIndex,
                                                 int32_t AOldIndex, int32_t AGroupIndex) {
    auto item = std::make_unique<TUndoItem>();
    item->FItemType = AItemType;
    item->FItemContent = AItemContent;
    item->FItemOldContent = AItemOldContent;
    item->FItemIndex = AIndex;
    item->FItemOldIndex = AOldIndex;
    item->FGroupIndex = AGroupIndex;
    return item;
}

void TUndoItem::Assign(const TUndoItem* ASource) {
    if (ASource && ASource != this)
        *this = *ASource;
}

TUndoList::~TUndoList() {
    // Destroyed silently: the owner's handler may already be gone.
    OnNotify = nullptr;
    Clear();
}

void TUndoList::Push(std::unique_ptr<TUndoItem> AItem) {
    FStack.push_back(std::move(AItem));
    Report(*FStack.back(), TUndoNotification::unAdded);
}

void TUndoList::PushItem(TUndoItemType AType, int32_t AIndex, int32_t AOldIndex,
                         const std::string& AItemContent, const std::string& AItemOldContent) {
    Push(TUndoItem::CreateWith(AType, AItemContent, AItemOldContent, AIndex, AOldIndex, FGroupIndex));
    // Outside a group each record gets its own number. Between BeginGroup and EndGroup all records
    // share one, and EndGroup then moves on; with FGroupIndex 5, two grouped pushes both get 5 and
    // the next record gets 6.
    if (!FGroupChange)
        ++FGroupIndex;
}

void TUndoList::PushCopy(const TUndoItem& AItem) {
    auto copy = std::make_unique<TUndoItem>();
    copy->Assign(&AItem);
    Push(std::move(copy));
}

void TUndoList::EndGroup() {
    FGroupChange = false;
    ++FGroupIndex;
}

void TUndoList::RemoveTop() {
    // Callers check first that the stack is not empty.
    std::unique_ptr<TUndoItem> item = std::move(FStack.back());
    FStack.pop_back();
    // The record is reported after it left the stack, and it is destroyed when this returns.
    Report(*item, TUndoNotification::unRemoved);
}

void TUndoList::PopGroup() {
    if (FStack.empty())
        return;
    const int32_t group = FStack.back()->GroupIndex();
    RemoveTop();
    // Stops at the first record of another group, so equal numbers further down stay.
    while (!FStack.empty() && FStack.back()->GroupIndex() == group)
        RemoveTop();
}

std::unique_ptr<TUndoItem> TUndoList::Extract() {
    if (FStack.empty())
        return nullptr;
    std::unique_ptr<TUndoItem> item = std::move(FStack.back());
    FStack.pop_back();
    Report(*item, TUndoNotification::unExtracted);
    return item;
}

void TUndoList::Clear() {
    // Each record is reported as it is removed, top first.
    while (!FStack.empty())
        RemoveTop();
}

void TUndoList::Report(TUndoItem& AItem, TUndoNotification AAction) {
    if (OnNotify)
        OnNotify(*this, AItem, AAction);
}
