#pragma once
// Facade of one data item list: owns it while it is free, refers to it once a project
// has adopted it.
#include "DataItemListEx.h"
#include "PXFacade.h"
#include "PxRuntimeApi.h"

#include <memory>

class TPXDataItemList : public TPXFacade {
public:
    static constexpr TPXFacadeKind ClassKind = TPXFacadeKind::DataItemList;

    // A free list, owned by the facade.
    TPXDataItemList();
    ~TPXDataItemList() override;

    // Throws TPXModelGone once the list has been destroyed.
    TDataItemListEx& List() const;
    void ModelGone() { FList = nullptr; }
    void DestroyModel() override;
    // Hands the list to its adopter; the facade keeps referring to it.
    std::unique_ptr<TDataItemListEx> ReleaseOwnership() { return std::move(FOwned); }

    static IPXDataItemList HandleOf(const TDataItemList* AList);

private:
    std::unique_ptr<TDataItemListEx> FOwned;
    TDataItemListEx* FList = nullptr;
};

// Removes and destroys a list a project has adopted; set by the project side.
void RemoveAdoptedList(TDataItemListEx& AList);
