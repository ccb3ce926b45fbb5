#pragma once
// One output's live state: regulation, Tandora, schedule lamps, assumed power and energy.
#include "Frame.h"

class QLabel;
class QLineEdit;

class TFrmOutStat : public TFrame {
    Q_OBJECT
public:
    explicit TFrmOutStat(int Index);
    bool ItemUpdate(TPXDataItem& Item) override;
    void SetDefaults() override;
    void Localize(const TLanguageTexts& Texts) override;
    // Caption: the output's name, with its label in brackets when it has one.
    void ShowName(const QString& Label);

protected:
    std::vector<TPXDataItem*> FindItems(const TDeviceMap& Map) override;

private:
    struct TLamp {
        QLabel* Lamp = nullptr;
        TPXDataItem* Item = nullptr;
        const char* Image = nullptr;
        QString HintOn, HintOff;
        int State = -1;
    };
    void ShowLamp(TLamp& Lamp, bool On);
    const int FIndex;
    QString FOutputName, FLabel;
    TPXDataItem *FDItemActPower{}, *FDItemActEnergy{};
    TLamp FLamps[4];
    QLabel *LBStat{}, *LBActPower{}, *LBActEnergy{};
    QLineEdit *EDActPower{}, *EDActEnergy{};
};
