/*
 * Links an item and its facade both ways, with each destructor clearing the other's back link so
 * neither is left pointing at a dead object. DestroyModel asks the owning list to delete the item,
 * or drops the item the facade owns. Either way the item's destructor then calls ModelGone.
 */
#include "PXDataItem.h"

#include "model/DataItemList.h"

TDataItemEx::~TDataItemEx() {
    if (FPXItem)
        FPXItem->ModelGone();
}

TPXDataItem::TPXDataItem()
    : TPXFacade(ClassKind), FOwned(std::make_unique<TDataItemEx>()), FItem(FOwned.get()) {
    FItem->FPXItem = this;
}

TPXDataItem::TPXDataItem(TDataItemEx& AItem) : TPXFacade(ClassKind), FItem(&AItem) {
    FItem->FPXItem = this;
}

TPXDataItem::~TPXDataItem() {
    if (FItem)
        FItem->FPXItem = nullptr;
}

TDataItemEx& TPXDataItem::Item() const {
    if (!FItem)
        throw TPXModelGone{};
    return *FItem;
}

void TPXDataItem::DestroyModel() {
    if (!FItem)
        return;
    // A listed item is deleted through its list, and its destructor then clears FItem via
    // ModelGone.
    if (TDataItemList* list = FItem->Parent())
        list->Delete(list->IndexOf(FItem));
    else
        FOwned.reset();
}

IPXDataItem TPXDataItem::HandleOf(const TDataItem* AItem) {
    // Only items made as TDataItemEx carry a back link. Any other item, or one with no facade,
    // gives 0.
    auto item = dynamic_cast<const TDataItemEx*>(AItem);
    return item && item->FPXItem ? item->FPXItem->Handle() : 0;
}
