#pragma once
// "Measured values:": the phase powers, their sum and the pulse-input meter.
#include "Page.h"

class QLineEdit;
class TPXDataItem;

class TMeasuredPanel : public TPage {
    Q_OBJECT
public:
    TMeasuredPanel();
    void Initialize(TPageContext& Context) override;
    void SetDefaults() override;

private:
    void ShowPower(QLineEdit* Field, TPXDataItem& Item);
    void ShowMeter(QLineEdit* Field, TPXDataItem& Item, const QString& Unit);
    QLineEdit *EDPowerL1{}, *EDPowerL2{}, *EDPowerL3{}, *EDPowerSum{}, *EDFB1Power{}, *EDFB1Energy{};
};
