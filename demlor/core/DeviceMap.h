#pragma once
// The unit's variables as runtime data items at fixed addresses. The identifier (Title) of an
// item names its element in configuration files, so identifiers and creation order are part of
// the file format.
#include "Defaults.h"
#include "px_rtl_caller.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

// Fields of the main window's own items.
struct TMainItems {
    TPXDataItem *FDItemFWVersion{}, *FDItemFWType{}, *FDItemSN{}, *FDItemPowerL1{}, *FDItemPowerL2{},
        *FDItemPowerL3{}, *FDItemPowerSum{}, *FDItemErrors{}, *FDItemIDir1{}, *FDItemIDir2{}, *FDItemIDir3{},
        *FDItemRegMode{}, *FDItemPhaseOrder{}, *FDItemPowerOffset{}, *FDItemDelayTimeTD{}, *FDItemTimeTD{},
        *FDItemTDProductionLimit{}, *FDItemDay{}, *FDItemMonth{}, *FDItemYear{}, *FDItemHour{}, *FDItemMin{},
        *FDItemSec{}, *FDItemIsDST{}, *FDItemSetDay{}, *FDItemSetMonth{}, *FDItemSetYear{}, *FDItemSetHour{},
        *FDItemSetMin{}, *FDItemSetSec{}, *FDItemUseDST{}, *FDItemTimeSync{}, *FDItemTimeZone{},
        *FDItemDesc{}, *FDItemFB1Power{}, *FDItemFB1Energy{}, *FDItemFB1Origin{}, *FDItemFB1Impulses{},
        *FDItemFB1Pulses{}, *FDItemFB1Prod{}, *FDItemTDResetType{}, *FDItemTDResetHour{}, *FDItemTDResetMin{},
        *FDItemSunriseHour{}, *FDItemSunriseMin{}, *FDItemLatitude{}, *FDItemLongitude{}, *FDItemIMul{},
        *FDItemIDiv{}, *FDItemReset{}, *FDItemPhaseSel{}, *FDItemPhaseCheck{}, *FDItemNewMacFlag{},
        *FDItemNewMac{}, *FDItemEncPresent{}, *FDItemRC{}, *FDItemRCDevState{}, *FDItemEEDisableReg{},
        *FDItemEEWriteConfig{}, *FDItemEEReset{};
};

inline constexpr int KOutputCount = 12;
inline constexpr int KBuiltInOutputs = 6;
inline constexpr int KStationRows = 6;

class TDeviceMap : public TMainItems {
public:
    explicit TDeviceMap(TPXDataItemList& DataItems);

    // The item factory: adds an item to the project's list, sets its attributes, keeps it.
    TPXDataItem* AddItem(const QString& AIdent, uint32_t AAddress, int32_t ABitPos, TPXItemDataType ADataType,
                         TPXItemUsage AUsage, double AMulDiv, int32_t ADigits, TPXItemFormat AFormat,
                         int32_t ACount);

    // Creates the whole map in its fixed order.
    void CreateAll();

    // Every item in creation order, with its identifier (empty for items never saved).
    struct TEntry {
        QString Ident;
        std::unique_ptr<TPXDataItem> Item;
    };
    const std::vector<TEntry>& Items() const { return FDataItemList; }
    TPXDataItem* ByIdent(const QString& Ident) const { return FByIdent.value(Ident); }
    TPXDataItem* ByHandle(IPXDataItem Handle) const { return FByHandle.value(Handle); }

    // Items of output i (i = 0 ... 11) by name ("Func", "TimeOn", ...).
    TPXDataItem* OutputItem(const char* Name, int Index) const;

    // The limits of an edit field showing the item, else those of its data type.
    TLimits LimitsOf(const TPXDataItem* Item) const { return FLimits.value(Item, TLimits{}); }
    // Every number reaches an item through here: rounded half to even and clamped to its limits.
    void SetRaw(TPXDataItem* Item, double Raw) const;

    // Whether the unit restarts after storing the next configuration write.
    void SetResetRequest(bool Reset) const;

    // The statistics reset byte (it has no identifier).
    TPXDataItem* FDItemStatReset = nullptr;

private:
    void CreateMainItems();
    void CreateOutputItems(int Index);
    void CreateRemoteControlItems(int Index);
    void CreateOutputStateItems(int Index);
    void CreateScheduleItems(int Output, int Schedule);
    void CreateStationItems(int Row);
    void CreateStatisticsItems();

    TPXDataItemList& FDataItems;
    std::vector<TEntry> FDataItemList;
    QHash<QString, TPXDataItem*> FByIdent;
    QHash<IPXDataItem, TPXDataItem*> FByHandle;
    QHash<const TPXDataItem*, TLimits> FLimits;
};
