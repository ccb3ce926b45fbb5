#pragma once
// A data item list made through the interface: knows its facade, and tells it when it
// dies so the facade stays behind as an empty shell.
#include "model/DataItemList.h"

class TPXDataItemList;

class TDataItemListEx : public TDataItemList {
public:
    ~TDataItemListEx() override;
    TPXDataItemList* FPXList = nullptr;

protected:
    std::unique_ptr<TDataItem> CreateItem() const override;
};
