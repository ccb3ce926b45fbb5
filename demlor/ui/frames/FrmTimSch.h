#pragma once
// One time schedule of an output: from, to, mode (not used, restricted, enforced), low tariff
// only, and an energy limit.
#include "Frame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class TFrmTimSch : public TFrame {
    Q_OBJECT
public:
    TFrmTimSch(int Output, int Schedule);
    bool ItemUpdate(TPXDataItem& Item) override;
    void IdleUpdate(const TIdleState& State) override;
    void CollectData() override;
    void SetDefaults() override;
    void Localize(const TLanguageTexts& Texts) override;

protected:
    std::vector<TPXDataItem*> FindItems(const TDeviceMap& Map) override;

private:
    const int FOutput, FSchedule;
    TPXDataItem *FDItemOn{}, *FDItemOff{}, *FDItemFlags{}, *FDItemEnergy{};
    // Mode whose look the fields and the chooser show (-2: none yet).
    int FFieldsMode = -2, FChooserMode = -2;
    QLabel *LBTSOn{}, *LBTSOff{};
    QLineEdit *EDTSOn{}, *EDTSOff{}, *EDTSEnergy{};
    QComboBox* CoBTSMode{};
    QCheckBox *CBTSLT{}, *CBTSEnergy{};
    QLabel* LBTSEnergy{};
};
