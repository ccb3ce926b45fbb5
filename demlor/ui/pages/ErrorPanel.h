#pragma once
// "Error and info status": one lamp per error and information bit of the unit.
#include "Page.h"

class QLabel;
class TPXDataItem;

class TErrorPanel : public TPage {
    Q_OBJECT
public:
    TErrorPanel();
    void Initialize(TPageContext& Context) override;
    void SetDefaults() override;

private:
    void ShowErrors(TPXDataItem& Item);
    QLabel *IMErrL1{}, *IMInfLowTarif{}, *IMInfTandora{}, *IMInfTestOutputs{}, *IMInfIsDST{};
};
