// A data item's part in the project's read and write collections.
#include "DataItem.h"
#include "DataItemList.h"
#include "ItemProject.h"
#include "base/ItemCollections.h"

void TDataItem::UpdateCollection() {
    TItemProject* project = Project();
    if (!UpdateUnlocked() || !project || !CanRead())
        return;
    TItemCollections* collections = project->Collections();
    if (!collections)
        return;
    const int index = collections->ReadCollectionFind(FParent->ReadCollectionID());
    if (index < 0)
        return;
    // Bit fields are read through their whole container.
    const TAddress address{FAddress.Value + static_cast<uint32_t>(FAddressOffset), 0, 0};
    collections->ReadCollectionDataAdd(index, address, ValueSize(), DataTypeByteSize(), Endianness());
}

bool TDataItem::Distribute(const TReadSamples& ASamples) {
    TItemProject* project = Project();
    if (!UpdateUnlocked() || !CanRead() || !project || !project->CanComRead())
        return false;
    // With its bit position, so that changes of other bits in the container do not count.
    const TAddress address{FAddress.Value + static_cast<uint32_t>(FAddressOffset), FAddress.BitOffset,
                           FAddress.BitWidth};
    const bool refresh = FUsage == iuValue || FTriggerParamUpdate;
    bool modified = false;
    if (!refresh) {
        // A parameter keeps the values the host set; the read goes to scratch storage.
        if (ASamples.DataGet(address, ValueSize(), DataTypeByteSize(), Endianness(), FTmpValues,
                             FTmpTimeStamps, modified))
            FDataReceived = true;
        return false;
    }
    if (!ASamples.DataGet(address, ValueSize(), DataTypeByteSize(), Endianness(), FValues, FTimeStamps,
                          modified))
        return false;
    FDataReceived = true;
    FBatchCount = static_cast<int32_t>(FValues.size());
    if (modified)
        RaiseValueUpdate(true, FUsage == iuValue && WidenRange());
    else if (FTriggerParamUpdate)
        RaiseValueUpdate(true, false);
    FTriggerParamUpdate = false;
    return true;
}
