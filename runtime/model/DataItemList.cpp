/*
 * Owns the data items and keeps each one wired to the list: adding an item sets its parent and
 * routes its update reports through ItemUpdate, and removing it undoes both. Insert, Delete,
 * Exchange and ItemModified push serialized undo records. The two stacks' notifications move each
 * popped record to the other stack, and ApplyUndoStep replays it. Distribute hands read samples to
 * the items, using an address-sorted range index to skip items that lie outside the segments read.
 * That index is rebuilt lazily when FIndexedGeneration lags FRangeGeneration. TriggerParamWrite
 * packs every parameter item into the project's write collection.
 */
#include "DataItemList.h"

#include "Clock.h"
#include "ItemProject.h"
#include "base/ItemCollections.h"
#include "settings/Localization.h"

#include <algorithm>

// FUpdateTime starts at construction, so TimedUpdate's first 500 ms interval counts from when the
// list was created.
TDataItemList::TDataItemList() : FUpdateTime(MilliSecondClock()) {
    SetItemClass([] { return std::make_unique<TDataItem>(); });
    // Records popped for undo move to the redo stack and back; the receiver applies them.
    FUndoList.OnNotify = [this](TUndoList&, TUndoItem& AItem, TUndoNotification AAction) {
        // Only pops are mirrored. While FUndoActionLock is raised (in ClearRedo and the
        // destructor), the removals made while emptying a stack must not be copied onto the other
        // stack.
        if (AAction != TUndoNotification::unRemoved || FUndoActionLock > 0)
            return;
        FRedoList.PushCopy(AItem);
        if (FOnUndoNotify)
            FOnUndoNotify(AItem, AAction);
    };
    FRedoList.OnNotify = [this](TUndoList&, TUndoItem& AItem, TUndoNotification AAction) {
        if (AAction != TUndoNotification::unRemoved || FUndoActionLock > 0)
            return;
        FUndoList.PushCopy(AItem);
        if (FOnRedoNotify)
            FOnRedoNotify(AItem, AAction);
    };
}

// Locks are raised and handlers dropped before the base clear, so that removing the items reaches
// no callbacks and records no undo steps while the list is being torn down.
TDataItemList::~TDataItemList() {
    LockUpdate();
    ++FTrackChangesLock;
    ++FUndoActionLock;
    FProject = nullptr;
    FOnItemUpdate = nullptr;
    FUndoList.OnNotify = nullptr;
    FRedoList.OnNotify = nullptr;
    FUndoList.Clear();
    FRedoList.Clear();
    TBaseObjectList<TDataItem>::Clear();
}

// --- membership

void TDataItemList::Notify(TDataItem* AItem, TListNotification AAction) {
    // Any addition or removal shifts item positions, so the range index used by Distribute is
    // marked stale first.
    ItemRangesChanged();
    if (AAction == TListNotification::lnAdded) {
        // The parent link is what the item's UpdateCollection uses to reach the list's
        // ReadCollectionID.
        AItem->SetParent(this);
        AItem->SetOnUpdate(
            [this](TDataItem* ASender, bool AParams, bool AAttributes, bool AValue, bool AMinMax) {
                ItemUpdate(ASender, AParams, AAttributes, AValue, AMinMax);
            });
    } else {
        // A detached item stops reporting into this list, whose lambda captures this.
        AItem->SetParent(nullptr);
        AItem->SetOnUpdate(nullptr);
    }
}

int32_t TDataItemList::IndexOfItem(const TDataItem* AItem) const {
    // The cached hint is checked against the actual slot. For example, a hint of 3 after an insert
    // at 0 finds another item there, so IndexOf runs and stores the new position.
    const int32_t hint = AItem->FListIndexHint;
    if (hint >= 0 && hint < Count() && Items(hint) == AItem)
        return hint;
    const int32_t index = IndexOf(AItem);
    AItem->FListIndexHint = index;
    return index;
}

void TDataItemList::ItemUpdate(TDataItem* AItem, bool AParamsChanged, bool AAttributesChanged,
                               bool AValueUpdated, bool AMinMaxUpdated) {
    if (FOnItemUpdate)
        FOnItemUpdate(this, IndexOfItem(AItem), AParamsChanged, AAttributesChanged, AValueUpdated,
                      AMinMaxUpdated);
}

void TDataItemList::ClearRedo() {
    // The lock keeps the redo stack's OnNotify from copying records back onto the undo stack while
    // it is emptied.
    ++FUndoActionLock;
    FRedoList.Clear();
    --FUndoActionLock;
}

void TDataItemList::PushUndo(TUndoItemType AType, int32_t AIndex, int32_t AOldIndex,
                             const std::string& AContent, const std::string& AOldContent) {
    // Any new recorded change invalidates the redo history.
    ClearRedo();
    FUndoList.PushItem(AType, AIndex, AOldIndex, AContent, AOldContent);
}

int32_t TDataItemList::Add(std::unique_ptr<TDataItem> AItem) {
    const int32_t index = Count();
    Insert(index, std::move(AItem));
    return index;
}

void TDataItemList::Insert(int32_t AIndex, std::unique_ptr<TDataItem> AItem) {
    if (!AItem)
        return;
    // An index of 9 in a list of 4 becomes 4 (an append), and -2 becomes 0. The undo record stores
    // the clamped index, so undoing removes the right slot.
    AIndex = std::clamp(AIndex, 0, Count());
    // The item is serialized before it is moved into the list, because AItem is empty afterwards.
    if (TracksChanges())
        PushUndo(TUndoItemType::utAdd, AIndex, -1, AItem->Serialize(), "");
    TBaseObjectList<TDataItem>::Insert(AIndex, std::move(AItem));
}

void TDataItemList::Delete(int32_t AIndex) {
    if (AIndex < 0 || AIndex >= Count())
        return;
    if (TracksChanges())
        PushUndo(TUndoItemType::utRemove, AIndex, -1, Items(AIndex)->Serialize(), "");
    TBaseObjectList<TDataItem>::Delete(AIndex);
}

void TDataItemList::DeleteRange(int32_t AAt, int32_t ACount) {
    // Each Delete shifts the following items down, so AAt is deleted repeatedly. Indices past the
    // end are ignored by Delete. The group lets one Undo pop all of these records.
    FUndoList.BeginGroup();
    for (int32_t k = 0; k < ACount; ++k)
        Delete(AAt);
    FUndoList.EndGroup();
}

void TDataItemList::Exchange(int32_t AIndex1, int32_t AIndex2) {
    if (AIndex1 < 0 || AIndex1 >= Count() || AIndex2 < 0 || AIndex2 >= Count())
        return;
    // A swap is its own inverse, so the same index pair serves both undo and redo.
    if (TracksChanges())
        PushUndo(TUndoItemType::utMove, AIndex1, AIndex2, "", "");
    TBaseObjectList<TDataItem>::Exchange(AIndex1, AIndex2);
    ItemRangesChanged();
}

void TDataItemList::Clear() {
    // The tracking lock is held so that clearing the whole list is not recorded as undoable
    // removals.
    ++FTrackChangesLock;
    TBaseObjectList<TDataItem>::Clear();
    --FTrackChangesLock;
}

// --- derived

bool TDataItemList::DataReceived() const {
    // Items whose symbol is set but unresolved are not waited for. An empty list counts as
    // received.
    for (const auto& item : *this)
        if (!item->DataReceived() && item->SymbolNoneOrValid())
            return false;
    return true;
}

bool TDataItemList::IsPar() const {
    for (const auto& item : *this)
        if (item->Usage() == iuParam)
            return true;
    return false;
}

bool TDataItemList::AllShown() const {
    for (const auto& item : *this)
        if (!item->Visible())
            return false;
    return true;
}

bool TDataItemList::AllHidden() const {
    for (const auto& item : *this)
        if (item->Visible())
            return false;
    return true;
}

// --- operations on every item

void TDataItemList::Distribute(const TReadSamples& ASamples) {
    std::vector<TByteRange> ranges;
    ASamples.RecordRanges(ranges);
    // Nothing read since the last flush: no item could take anything, skip the walk.
    if (ranges.empty())
        return;
    // Every segment was read: any item may take something, and the plain walk is the cheapest.
    if (ranges.size() == static_cast<size_t>(ASamples.SegmentCount())) {
        for (int32_t i = 0; i < Count(); ++i)
            Items(i)->Distribute(ASamples);
        return;
    }
    // The index is rebuilt only when membership, order or an item's range has changed since the
    // last build.
    if (FIndexedGeneration != FRangeGeneration)
        IndexRanges();
    std::vector<uint8_t> inside;
    // Afterwards, inside[i] is 1 for the item at list position i when its whole byte range lies
    // within some read range.
    MarkItemsInside(ranges, ASamples.BytesPerAddress(), inside);
    const uint64_t generation = FRangeGeneration;
    for (int32_t i = 0; i < Count(); ++i)
        // Once a handler has changed items, the marks no longer hold: the rest is walked in full.
        if (FRangeGeneration != generation || inside[static_cast<size_t>(i)])
            Items(i)->Distribute(ASamples);
}

void TDataItemList::IndexRanges() {
    FRangeIndex.clear();
    // Each entry holds the item's start address, its size in bytes (negative sizes count as 0) and
    // its list position. The stable sort keeps list order among items at equal addresses.
    FRangeIndex.reserve(static_cast<size_t>(Count()));
    for (int32_t i = 0; i < Count(); ++i) {
        const TDataItem* item = Items(i);
        // The same range the item asks the samples for.
        FRangeIndex.push_back({item->Address().Value + static_cast<uint32_t>(item->AddressOffset()),
                               std::max(item->ValueSize(), 0), i});
    }
    std::stable_sort(FRangeIndex.begin(), FRangeIndex.end(),
                     [](const TRangeEntry& a, const TRangeEntry& b) { return a.Address < b.Address; });
    FIndexedGeneration = FRangeGeneration;
}

void TDataItemList::MarkItemsInside(const std::vector<TByteRange>& ARanges, int32_t ABytesPerAddress,
                                    std::vector<uint8_t>& AInside) const {
    AInside.assign(static_cast<size_t>(Count()), 0);
    const auto start = [ABytesPerAddress](const TRangeEntry& AEntry) {
        // Addresses are converted to byte offsets in 64 bits. For example, address 0x100 at 2
        // bytes per address starts at byte 512.
        return static_cast<int64_t>(AEntry.Address) * ABytesPerAddress;
    };
    for (const TByteRange& range : ARanges) {
        // The index is sorted by address, so this finds the first item starting at or after the
        // range's start.
        auto entry =
            std::partition_point(FRangeIndex.begin(), FRangeIndex.end(),
                                 [&](const TRangeEntry& AEntry) { return start(AEntry) < range.Start; });
        // An item of no bytes at the segment's very end lies inside it too.
        for (; entry != FRangeIndex.end() && start(*entry) <= range.End; ++entry) {
            const auto position = static_cast<size_t>(entry->Position);
            // For a range ending at 520, an item at 516 of 4 bytes gives 520 and is marked, while
            // one of 8 bytes gives 524 and is left out.
            if (start(*entry) + entry->Size <= range.End && position < AInside.size())
                AInside[position] = 1;
        }
    }
}

void TDataItemList::UpdateCollection() {
    for (const auto& item : *this)
        item->UpdateCollection();
}

void TDataItemList::ValidateSymbols(bool ACallUpdate) {
    bool changed = false;
    // Validate is called first in the expression so that every item is checked; a change does not
    // short-circuit the rest.
    for (const auto& item : *this)
        changed = item->Validate() || changed;
    // Index -1 reports a change to the whole list rather than to one item.
    if (changed && ACallUpdate && FOnItemUpdate)
        FOnItemUpdate(this, -1, true, false, false, false);
}

void TDataItemList::TriggerParamRead() {
    for (const auto& item : *this)
        item->TriggerParamRead();
}

void TDataItemList::ForceValueUpdate() {
    for (const auto& item : *this)
        item->ForceValueUpdate();
}

void TDataItemList::ResetDataReceived() {
    for (const auto& item : *this)
        item->ResetDataReceived();
}

void TDataItemList::ShowAll() {
    for (const auto& item : *this)
        item->SetVisible(true);
}

void TDataItemList::HideAll() {
    for (const auto& item : *this)
        item->SetVisible(false);
}

void TDataItemList::TimedUpdate() {
    const int64_t now = MilliSecondClock();
    if (now - FUpdateTime > 500)
        FUpdateTime = now; // items of this library are never linked to scripts
}

void TDataItemList::TriggerParamWrite(bool ACloseCollection) {
    TItemCollections* collections = FProject ? FProject->Collections() : nullptr;
    // Nothing is packed without a collection or while the project cannot write.
    if (!collections || !FProject->CanComWrite())
        return;
    const int index = collections->WriteCollectionFind(FWriteCollectionID);
    if (index < 0)
        return;
    for (const auto& item : *this) {
        if (item->Usage() != iuParam)
            continue;
        if (!item->SymbolNoneOrValid()) {
            DoLog(lgError, LocalizedFormat("err_data_write_unknown", {item->FullSymbol(), item->Title()}));
            continue;
        }
        // Unlike UpdateCollection, the bit position and width of the item's address are kept in
        // the address that is passed.
        TAddress address = item->Address();
        address.Value += static_cast<uint32_t>(item->AddressOffset());
        // Only sample 0 is written. An item with no samples passes empty data.
        const TItemBytes data = item->Samples().empty() ? TItemBytes() : item->Samples()[0];
        collections->WriteCollectionDataAdd(index, address, item->ValueSize(), item->DataTypeByteSize(),
                                            item->Endianness(), data);
    }
    // The collection is finalized once, after all parameters are added. Closing it is left to the
    // caller's choice.
    collections->WriteCollectionDataFinalize(index);
    if (ACloseCollection)
        collections->WriteCollectionClose(index);
}

// --- undo and redo

void TDataItemList::ItemModified(TDataItem* AItem, const std::string& AOldContent) {
    // AOldContent is the caller's serialization from before the change. The record pairs it with
    // the item's current content.
    if (!TracksChanges())
        return;
    PushUndo(TUndoItemType::utModify, IndexOfItem(AItem), -1, AItem->Serialize(), AOldContent);
}

// The stacks' notifications move each popped record to the other stack and report it.
void TDataItemList::PopGroupOf(TUndoList& AStack) {
    // Between PopGroup's start and end the tracking lock is held, so the Insert, Delete, Exchange
    // or DeSerialize made while applying popped records pushes no new undo record.
    if (!FTrackChanges)
        return;
    ++FTrackChangesLock;
    AStack.PopGroup();
    --FTrackChangesLock;
}

void TDataItemList::Undo() {
    PopGroupOf(FUndoList);
}
void TDataItemList::Redo() {
    PopGroupOf(FRedoList);
}

std::unique_ptr<TDataItem> TDataItemList::ItemFromContent(const std::string& AContent) const {
    // A fresh item from the list's factory is filled from the recorded text before it is inserted.
    std::unique_ptr<TDataItem> item = CreateItem();
    item->DeSerialize(AContent);
    return item;
}

void TDataItemList::DefaultUndoAction(const TUndoItem& AItem) {
    ApplyUndoStep(AItem, false);
}

void TDataItemList::DefaultRedoAction(const TUndoItem& AItem) {
    ApplyUndoStep(AItem, true);
}

// Redo repeats a recorded step, undo reverses it: an addition undone is a removal redone.
void TDataItemList::ApplyUndoStep(const TUndoItem& AItem, bool ARedo) {
    if (FUndoActionLock > 0)
        return;
    const int32_t index = AItem.ItemIndex();
    switch (AItem.ItemType()) {
    case TUndoItemType::utAdd:
    case TUndoItemType::utRemove:
        // Redoing an addition or undoing a removal inserts the recorded content. Undoing an
        // addition or redoing a removal deletes the item at the recorded index.
        if ((AItem.ItemType() == TUndoItemType::utAdd) == ARedo)
            Insert(index, ItemFromContent(AItem.ItemContent()));
        else
            Delete(index);
        break;
    case TUndoItemType::utModify:
        // Out-of-range indices are ignored. Undo restores the old content and redo restores the
        // new content.
        if (index >= 0 && index < Count())
            Items(index)->DeSerialize(ARedo ? AItem.ItemContent() : AItem.ItemOldContent());
        break;
    case TUndoItemType::utMove:
        Exchange(index, AItem.ItemOldIndex());
        break;
    default:
        break;
    }
}

void TDataItemList::DoLog(TKLogType ACode, const std::string& AErrorText) const {
    // Logging and progress reports are dropped silently when no handler is installed.
    if (FOnLog)
        FOnLog(ACode, AErrorText);
}

void TDataItemList::Progress(const std::string& AID, TProgressEventType ACode, int32_t AValue,
                             const std::string& AText) const {
    if (FOnProgress)
        FOnProgress(AID, ACode, AValue, AText);
}
