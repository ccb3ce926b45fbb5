#pragma once
// One row of the wireless-station table: the station's MAC address (as the unit reports it, or
// as the user has set it for the next write), its label and the devices it reports.
#include "Frame.h"
#include "ItemText.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TFrmMacEntry : public TFrame {
    Q_OBJECT
public:
    explicit TFrmMacEntry(int Index);
    int Index() const { return FIndex; }

    bool ItemUpdate(TPXDataItem& Item) override;
    void IdleUpdate(const TIdleState& State) override;
    void CollectData() override;
    void SetDefaults() override;
    void Localize(const TLanguageTexts& Texts) override;

    TMacAddress GetMAC() const;
    // The MAC goes to the unit with the next configuration write.
    void SetMAC(const TMacAddress& Mac);
    QString GetMACName() const;
    void SetMACName(const QString& Name);
    // The label as the row shows it.
    QString Label() const;
    QString MacText() const;
    int DeviceCount() const;
    // 0 for a device the station does not report.
    int DeviceType(int Device) const;
    // A read of everything starts: the MAC is the unit's again.
    void ReadNotify();

signals:
    void DeviceTypesChanged(int Row);
    void LabelChanged();

protected:
    std::vector<TPXDataItem*> FindItems(const TDeviceMap& Map) override;

private:
    void Clear();
    const int FIndex;
    TPXDataItem *FDItemMac{}, *FDItemName{}, *FDItemDevCount{}, *FDItemDevTypes{};
    QLabel *LBIndex{}, *LBMac{}, *LBName{};
    QLineEdit *EDMac{}, *EDName{};
    QPushButton* BUClear{};
};
