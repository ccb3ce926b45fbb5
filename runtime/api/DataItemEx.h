#pragma once
// A data item made through the interface: knows its facade, and tells it when it dies
// so the facade stays behind as an empty shell.
#include "model/DataItem.h"

class TPXDataItem;

class TDataItemEx : public TDataItem {
public:
    ~TDataItemEx() override;
    TPXDataItem* FPXItem = nullptr;
};
