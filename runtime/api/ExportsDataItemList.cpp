/*
 * C entry points that create and destroy data item list handles and pass calls on them to the
 * TDataItemList reached through the facade's List(). Each export resolves its handle through
 * WithFacade. OnList covers the exports whose action returns nothing and counts them as succeeded.
 * AddItem makes a new item together with a registered item facade, so IndexOf and the Item getter
 * can map between handles and list entries.
 */
#include "ExportFrame.h"
#include "PXDataItem.h"
#include "PXDataItemList.h"

namespace {
// Wraps a list action that returns nothing. The default argument __builtin_FUNCTION() is evaluated
// at the call site, so the calling export's name is what reaches WithFacade as the site.
template <typename F>
TPXResult OnList(IPXDataItemList AHandle, F&& AAction, TExportSite ASite = __builtin_FUNCTION()) noexcept {
    return WithFacade<TPXDataItemList>(
        AHandle,
        [&](TPXDataItemList& AFacade) {
            AAction(AFacade.List());
            return true;
        },
        ASite);
}
} // namespace

extern "C" {

PX_EXPORT TPXResult PXDataItemListCreate(IPXDataItemList* Handle) {
    return Construct(Handle, [] { return std::make_shared<TPXDataItemList>(); });
}

PX_EXPORT TPXResult PXDataItemListDestroy(IPXDataItemList Handle) {
    return Destruct<TPXDataItemList>(Handle);
}

PX_EXPORT TPXResult PXDataItemListIPXDataItemListForceUpdate(IPXDataItemList Handle) {
    return OnList(Handle, [](TDataItemList& AList) { AList.ForceValueUpdate(); });
}

PX_EXPORT TPXResult PXDataItemListIPXDataItemListResetDataReceived(IPXDataItemList Handle) {
    return OnList(Handle, [](TDataItemList& AList) { AList.ResetDataReceived(); });
}

PX_EXPORT TPXResult PXDataItemListIPXDataItemListTriggerRead(IPXDataItemList Handle) {
    return OnList(Handle, [](TDataItemList& AList) { AList.TriggerParamRead(); });
}

PX_EXPORT TPXResult PXDataItemListIPXDataItemListTriggerWrite(IPXDataItemList Handle) {
    return OnList(Handle, [](TDataItemList& AList) { AList.TriggerParamWrite(true); });
}

PX_EXPORT TPXResult PXDataItemListIPXDataItemListAddItem(IPXDataItemList Handle, IPXDataItem* Item) {
    return WithFacade<TPXDataItemList>(Handle, [&](TPXDataItemList& AFacade) {
        // A null out pointer fails the call before anything is created.
        if (!Item)
            return false;
        TDataItemList& list = AFacade.List();
        auto item = std::make_unique<TDataItemEx>();
        // The facade refers to the item object itself, which keeps its address after the
        // unique_ptr is moved into the list below.
        auto facade = std::make_shared<TPXDataItem>(*item);
        IPXDataItem handle = Register(facade);
        // The handle is written out only after registering and adding, so *Item is left untouched
        // if either step throws.
        list.Add(std::move(item));
        *Item = handle;
        return true;
    });
}

PX_EXPORT TPXResult PXDataItemListIPXDataItemListIndexOf(IPXDataItemList Handle, IPXDataItem Item,
                                                         int32_t* Value) {
    return WithFacade<TPXDataItemList>(Handle, [&](TPXDataItemList& AFacade) {
        TDataItemList& list = AFacade.List();
        // An unknown handle fails the call, while a facade whose item is gone yields -1 rather
        // than an error.
        auto item = HandleTable().Find<TPXDataItem>(Item);
        if (!item)
            return false;
        Put(Value, item->HasItem() ? list.IndexOf(&item->Item()) : -1);
        return true;
    });
}

PX_EXPORT TPXResult PXDataItemListGetIPXDataItemListCount(IPXDataItemList Handle, int32_t* Value) {
    return OnList(Handle, [&](TDataItemList& AList) { Put(Value, AList.Count()); });
}

PX_EXPORT TPXResult PXDataItemListGetIPXDataItemListDataReceived(IPXDataItemList Handle, TPXBool* Value) {
    return OnList(Handle, [&](TDataItemList& AList) { Put(Value, ToPXBool(AList.DataReceived())); });
}

PX_EXPORT TPXResult PXDataItemListGetIPXDataItemListItem(IPXDataItemList Handle, int32_t Index,
                                                         IPXDataItem* Value) {
    return OnList(Handle, [&](TDataItemList& AList) {
        // An index out of range, for example Index 5 in a list of 5, yields the null handle 0 and
        // the call still succeeds.
        bool inRange = Index >= 0 && Index < AList.Count();
        Put(Value, inRange ? TPXDataItem::HandleOf(AList.Items(Index)) : IPXDataItem{0});
    });
}

} // extern "C"
