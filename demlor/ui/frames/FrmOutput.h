#pragma once
// One output's settings: function, label, priority, phase, powers, delays, the Tandora energy
// limit, full power / inverted, the TEST button and, for wireless outputs, station and device.
#include "Frame.h"
#include "FrameWidgets.h"

#include <QColor>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TFrmMacEntry;

class TFrmOutput : public TFrame {
    Q_OBJECT
public:
    explicit TFrmOutput(int Index);
    int Index() const { return FIndex; }
    bool Wireless() const { return FIndex >= 6; }

    bool ItemUpdate(TPXDataItem& Item) override;
    void IdleUpdate(const TIdleState& State) override;
    void CollectData() override;
    void SetDefaults() override;
    void Localize(const TLanguageTexts& Texts) override;

    // Offers the third function choice "PWM" or takes it away.
    void UpdatePWM(bool Enabled);
    // Priority choices for a unit with or without the wireless module.
    void UpdateControls(bool WirelessModule);
    void UpdateDeviceList();
    void EnableTestButton(bool Enabled);
    // The device types of station row Row changed.
    void DeviceTypesChanged(int Row);
    void LinkStations(const std::array<TFrmMacEntry*, 6>& Stations);

signals:
    // The output's label as shown under its name elsewhere ("" for none).
    void NameShown(int Index, const QString& Name);

protected:
    std::vector<TPXDataItem*> FindItems(const TDeviceMap& Map) override;

private:
    void BuildControls();
    void BuildPanels();
    void ConnectHandlers();
    void AddChecks();
    void ShowFunction(int Function);
    void ShowEnergyLimit(TPXDataItem& Item);
    void EnergyLimitLeft();
    void TandoraClicked(bool Checked);
    void CheckMaxPower();
    void CheckMinPower();
    void RefreshStationChoices();
    void EnableFunctionForDevice();
    TFrmMacEntry* SelectedStation() const;
    void SetPriorityWords(const TLanguageTexts& Texts);

    const int FIndex;
    bool FWirelessModule = false;
    TPXDataItem *FDItemFunc{}, *FDItemName{}, *FDItemPrio{}, *FDItemPhase{}, *FDItemPower{},
        *FDItemMinPower{}, *FDItemMaxPower{}, *FDItemPWM_IComp{}, *FDItemEnergyLimit{}, *FDItemTimeOn{},
        *FDItemTimeOff{}, *FDItemFullPower{}, *FDItemTest{}, *FDItemPrioCount{}, *FDItemInverted{},
        *FDItemStation{}, *FDItemDevice{};
    std::array<TFrmMacEntry*, 6> FStations{};
    bool FStationLabelsChanged = true; // the station chooser shows old labels
    QColor FTint;                      // of the fields, as last applied

    QLabel *IMOut{}, *LBFunc{}, *LBName{}, *LBPrio{}, *LBPhase{}, *LBPower{}, *LBStation{}, *LBDevice{};
    QLabel *LBTimeOn{}, *LBTimeOff{}, *LBPrepend{}, *LBMaxPower{}, *LBMinPower{}, *LBDelay{}, *LBPWM_I{};
    QComboBox *CoBFunc{}, *CoBPrio{}, *CoBPhase{}, *CoBStation{}, *CoBDevice{};
    QLineEdit *EDName{}, *EDPower{}, *EDEnergyLimit{}, *EDTimeOn{}, *EDTimeOff{}, *EDPrepend{}, *EDMaxPower{},
        *EDMinPower{}, *EDDelay{}, *EDPWM_I{};
    QCheckBox *CBTD{}, *CBFullPower{}, *CBInverted{};
    QWidget *PNRelay{}, *PNSSR{};
    TTestButton* BUTest{};
    QString FFuncPWM = QStringLiteral("PWM"), FStationNone = QStringLiteral("none"),
            FDeviceDefault = QStringLiteral("default"), FSSR = QStringLiteral("SSR"),
            FRelay = QStringLiteral("Relay");
    QStringList FPrioWords;
    QString FPrioUnused = QStringLiteral("not used");
};
