// XML form of a data item list.
#include "DataItemList.h"
#include "TextUtils.h"
#include "Xml.h"
#include "base/Identifiers.h"

// The track-changes lock keeps TracksChanges() false while the list is cleared and refilled. The
// guard's scope ends before the lock drops, so the list's update lock is released while tracking
// is still suspended.
void TDataItemList::Load(TXmlNode& ANode) {
    ++FTrackChangesLock;
    {
        TUpdateGuard lock(*this);
        Clear();
        LoadItems(ANode, false, -1);
    }
    --FTrackChangesLock;
}

// A negative AtIndex appends. Otherwise items are inserted one after another from AtIndex, keeping
// the node order. ANewItemIDs replaces each loaded ID with a new identifier, and all inserts form
// one undo group.
void TDataItemList::LoadItems(TXmlNode& ANode, bool ANewItemIDs, int32_t AtIndex) {
    FUndoList.BeginGroup();
    for (const auto& child : ANode.Children()) {
        if (!SameTextAscii(child->Name(), "item"))
            continue;
        std::unique_ptr<TDataItem> item = CreateItem();
        item->SetOnUpdate(
            [this](TDataItem* ASender, bool AParams, bool AAttributes, bool AValue, bool AMinMax) {
                ItemUpdate(ASender, AParams, AAttributes, AValue, AMinMax);
            });
        item->Load(*child);
        if (ANewItemIDs)
            item->SetID(NewIdentifier());
        if (AtIndex < 0) {
            Add(std::move(item));
        } else {
            Insert(AtIndex, std::move(item));
            ++AtIndex;
        }
    }
    FUndoList.EndGroup();
}

void TDataItemList::Save(TXmlNode& ANode, int32_t AtIndex, int32_t ACount, bool ASaveItemIDs) const {
    if (Empty())
        return;
    // first is clamped into the list, and a negative ACount saves through the end. The sum is
    // taken in 64 bits. With Count 5, AtIndex 7 and ACount 2: first is 4, last is 5, so one item
    // is saved.
    const int32_t first = std::clamp(AtIndex, 0, Count() - 1);
    const int32_t last = ACount < 0 ? Count() : std::min<int64_t>(Count(), int64_t{first} + ACount);
    for (int32_t i = first; i < last; ++i)
        Items(i)->Save(*ANode.Children().Add("item"), ASaveItemIDs);
}
