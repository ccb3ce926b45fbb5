/*
 * Pairs a data item list with its facade the same way items are paired: each side's destructor
 * clears the other's back link. Items the list creates are TDataItemEx, so they can get facades
 * too. DestroyModel drops a list the facade still owns, or passes an adopted list to
 * RemoveAdoptedList.
 */
#include "PXDataItemList.h"

#include "DataItemEx.h"

TDataItemListEx::~TDataItemListEx() {
    if (FPXList)
        FPXList->ModelGone();
}

// Items a list makes itself (loads, undo) get a facade back link too.
std::unique_ptr<TDataItem> TDataItemListEx::CreateItem() const {
    return std::make_unique<TDataItemEx>();
}

TPXDataItemList::TPXDataItemList()
    : TPXFacade(ClassKind), FOwned(std::make_unique<TDataItemListEx>()), FList(FOwned.get()) {
    FList->FPXList = this;
}

TPXDataItemList::~TPXDataItemList() {
    if (FList)
        FList->FPXList = nullptr;
}

TDataItemListEx& TPXDataItemList::List() const {
    if (!FList)
        throw TPXModelGone{};
    return *FList;
}

void TPXDataItemList::DestroyModel() {
    if (!FList)
        return;
    // FOwned is empty once ReleaseOwnership has handed the list to a project. The project then has
    // to remove it.
    if (FOwned)
        FOwned.reset();
    else
        RemoveAdoptedList(*FList);
}

IPXDataItemList TPXDataItemList::HandleOf(const TDataItemList* AList) {
    // A list not made as TDataItemListEx, or one without a facade, gives 0.
    auto list = dynamic_cast<const TDataItemListEx*>(AList);
    return list && list->FPXList ? list->FPXList->Handle() : 0;
}
