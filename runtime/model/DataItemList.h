#pragma once
// An ordered list of data items that owns them: forwards their notifications, hands
// them read data, collects parameters for writing, keeps an undo history, and exports
// and imports their samples as delimited text.
#include "CsvSettings.h"
#include "DataItem.h"
#include "base/Base.h"
#include "base/ItemCollections.h"
#include "base/LogEvents.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TItemProject;
class TXmlNode;

using TDataItemListUpdateEvent =
    std::function<void(class TDataItemList* ASender, int32_t AIndex, bool AParamsChanged,
                       bool AAttributesChanged, bool AValueUpdated, bool AMinMaxUpdated)>;
using TUndoNotifyEvent = std::function<void(TUndoItem& AItem, TUndoNotification AAction)>;

class TDataItemList : public TBaseObjectList<TDataItem> {
public:
    TDataItemList();
    ~TDataItemList() override;

    // --- the project that adopted the list
    TItemProject* Project() const { return FProject; }
    void SetProject(TItemProject* AProject) { FProject = AProject; }
    const std::string& ReadCollectionID() const { return FReadCollectionID; }
    void SetReadCollectionID(const std::string& AValue) { FReadCollectionID = AValue; }
    const std::string& WriteCollectionID() const { return FWriteCollectionID; }
    void SetWriteCollectionID(const std::string& AValue) { FWriteCollectionID = AValue; }

    void SetOnItemUpdate(TDataItemListUpdateEvent AHandler) { FOnItemUpdate = std::move(AHandler); }
    void SetOnLog(TLogEvent AHandler) { FOnLog = std::move(AHandler); }
    void SetOnProgress(TProgressEvent AHandler) { FOnProgress = std::move(AHandler); }
    void SetOnUndoNotify(TUndoNotifyEvent AHandler) { FOnUndoNotify = std::move(AHandler); }
    void SetOnRedoNotify(TUndoNotifyEvent AHandler) { FOnRedoNotify = std::move(AHandler); }

    // --- membership (change tracking records undo history)
    int32_t Add(std::unique_ptr<TDataItem> AItem);
    void Insert(int32_t AIndex, std::unique_ptr<TDataItem> AItem);
    void Delete(int32_t AIndex);
    void DeleteRange(int32_t AAt, int32_t ACount);
    void Exchange(int32_t AIndex1, int32_t AIndex2);
    void Clear() override;
    // IndexOf that tries the item's last known position first (updates of many items stay linear).
    int32_t IndexOfItem(const TDataItem* AItem) const;

    // --- derived
    bool DataReceived() const;
    bool IsPar() const;
    bool AllShown() const;
    bool AllHidden() const;

    // --- operations on every item
    // Only the items inside segments that hold a record are visited (the others could take nothing).
    void Distribute(const TReadSamples& ASamples);
    // An item's read range or the items' order may have changed: the range index is rebuilt
    // before the next distribution.
    void ItemRangesChanged() { ++FRangeGeneration; }
    void UpdateCollection();
    void ValidateSymbols(bool ACallUpdate);
    void TriggerParamRead();
    void TriggerParamWrite(bool ACloseCollection);
    void ForceValueUpdate();
    void ResetDataReceived();
    void ShowAll();
    void HideAll();
    void TimedUpdate();

    // --- undo and redo
    bool TrackChanges() const { return FTrackChanges; }
    void SetTrackChanges(bool AValue) { FTrackChanges = AValue; }
    // Tracking on and not suspended: items remember their content before a change.
    bool TracksChanges() const { return FTrackChanges && FTrackChangesLock == 0; }
    void BeginTrackChangesLock() { ++FTrackChangesLock; }
    void EndTrackChangesLock() { --FTrackChangesLock; }
    bool CanUndo() const { return FUndoList.Count() > 0; }
    bool CanRedo() const { return FRedoList.Count() > 0; }
    TUndoList& UndoList() { return FUndoList; }
    TUndoList& RedoList() { return FRedoList; }
    void Undo();
    void Redo();
    void DefaultUndoAction(const TUndoItem& AItem);
    void DefaultRedoAction(const TUndoItem& AItem);
    // An item reports a change with its content before it.
    void ItemModified(TDataItem* AItem, const std::string& AOldContent);

    // --- XML form
    void Load(TXmlNode& ANode);
    void LoadItems(TXmlNode& ANode, bool ANewItemIDs, int32_t AtIndex);
    void Save(TXmlNode& ANode, int32_t AtIndex, int32_t ACount, bool ASaveItemIDs) const;

    // --- delimited text files
    bool ExportToCSV(const std::string& AFileName, const TCSVSettings& ASettings);
    bool ImportFromCSV(const std::string& AFileName, const TCSVSettings& ASettings);
    // Most items one import may create (a hostile file must not create millions).
    int32_t MaxImportItems() const { return FMaxImportItems; }
    void SetMaxImportItems(int32_t AValue) { FMaxImportItems = AValue < 1 ? 1 : AValue; }

    void DoLog(TKLogType ACode, const std::string& AErrorText) const;

protected:
    void DoUpdate() override {}
    void Notify(TDataItem* AItem, TListNotification AAction) override;
    // Creates the items of loads, imports and undo (a derived list may create derived items).
    virtual std::unique_ptr<TDataItem> CreateItem() const { return std::make_unique<TDataItem>(); }

private:
    // One item's read range: address in target units, size in bytes, position in the list.
    struct TRangeEntry {
        uint32_t Address;
        int32_t Size;
        int32_t Position;
    };
    void IndexRanges();
    // Marks the positions of the items whose range lies inside one of ARanges.
    void MarkItemsInside(const std::vector<TByteRange>& ARanges, int32_t ABytesPerAddress,
                         std::vector<uint8_t>& AInside) const;
    void ApplyUndoStep(const TUndoItem& AItem, bool ARedo);
    void ClearRedo();
    void PushUndo(TUndoItemType AType, int32_t AIndex, int32_t AOldIndex, const std::string& AContent,
                  const std::string& AOldContent);
    void PopGroupOf(TUndoList& AStack);
    std::unique_ptr<TDataItem> ItemFromContent(const std::string& AContent) const;
    void ItemUpdate(TDataItem* AItem, bool AParamsChanged, bool AAttributesChanged, bool AValueUpdated,
                    bool AMinMaxUpdated);
    void Progress(const std::string& AID, TProgressEventType ACode, int32_t AValue,
                  const std::string& AText) const;

    TItemProject* FProject = nullptr;
    std::string FReadCollectionID;
    std::string FWriteCollectionID;
    bool FTrackChanges = false;
    int32_t FTrackChangesLock = 0;
    int32_t FUndoActionLock = 0;
    TUndoList FUndoList;
    TUndoList FRedoList;
    int64_t FUpdateTime;
    int32_t FMaxImportItems = 10000;
    TDataItemListUpdateEvent FOnItemUpdate;
    TLogEvent FOnLog;
    TProgressEvent FOnProgress;
    TUndoNotifyEvent FOnUndoNotify;
    TUndoNotifyEvent FOnRedoNotify;
    // Items sorted by address, valid while FIndexedGeneration equals FRangeGeneration.
    std::vector<TRangeEntry> FRangeIndex;
    uint64_t FRangeGeneration = 0;
    uint64_t FIndexedGeneration = UINT64_MAX;
};
