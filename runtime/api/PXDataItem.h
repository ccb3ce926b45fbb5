#pragma once
// Facade of one data item: owns it while it is free, refers to it once a list owns it.
#include "DataItemEx.h"
#include "PXFacade.h"
#include "PxRuntimeApi.h"

#include <memory>

class TPXDataItem : public TPXFacade {
public:
    static constexpr TPXFacadeKind ClassKind = TPXFacadeKind::DataItem;

    // A free item, owned by the facade.
    TPXDataItem();
    // An item some list owns.
    explicit TPXDataItem(TDataItemEx& AItem);
    ~TPXDataItem() override;

    // Throws TPXModelGone once the item has been destroyed.
    TDataItemEx& Item() const;
    bool HasItem() const { return FItem != nullptr; }
    // Called by the item as it dies.
    void ModelGone() { FItem = nullptr; }
    void DestroyModel() override;

    // The facade of an item made through the interface; 0 when it has none.
    static IPXDataItem HandleOf(const TDataItem* AItem);

private:
    std::unique_ptr<TDataItemEx> FOwned;
    TDataItemEx* FItem = nullptr;
};
