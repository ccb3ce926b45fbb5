#pragma once
// One output as the remote-control module shows it: its function, how hard it is driven, and
// the TEST button.
#include "Frame.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TTestButton;

class TFrmRCOutput : public TFrame {
    Q_OBJECT
public:
    explicit TFrmRCOutput(int Index);
    bool ItemUpdate(TPXDataItem& Item) override;
    void IdleUpdate(const TIdleState& State) override;
    void Localize(const TLanguageTexts& Texts) override;

protected:
    std::vector<TPXDataItem*> FindItems(const TDeviceMap& Map) override;

private:
    const int FIndex;
    TPXDataItem *FDItemFunc{}, *FDItemTest{}, *FDItemActive{};
    QLabel *LBFunc{}, *LBActive{};
    QComboBox* CoBFunc{};
    QLineEdit* EDActive{};
    TTestButton* BUTest{};
};
