#pragma once
// "Input settings": current orientation, regulation mode, phase order, power offset, the
// current-transformer ratio, the pulse input (FB) and the input-check oscilloscope.
#include "Page.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TLineChart;
class TPXDataItem;

class TInputPage : public TPage {
    Q_OBJECT
public:
    TInputPage();
    void Initialize(TPageContext& Context) override;
    void IdleUpdate(const TIdleState& State) override;
    void CollectData() override;
    void SetDefaults() override;
    // Regulation mode "sum of all phases" is chosen.
    bool SumOfPhases() const;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void BindItems();
    void ShowInputCheck(TPXDataItem& Item);
    void LocalizeChoices(const TLanguageTexts& Texts, const std::array<QLabel*, 3>& Directions);
    QComboBox *CoBIDir1{}, *CoBIDir2{}, *CoBIDir3{}, *CoBRegSetup{}, *CoBPhaseOrder{}, *CoBPhaseSel{};
    QComboBox* CoBFB1Prod{};
    QLineEdit *EDIMul{}, *EDIDiv{}, *EDPowerOffset{}, *EDFB1Origin{}, *EDFB1Impulses{};
    QCheckBox* CBFB1Reset{};
    TLineChart* CHInputCheck{};
    bool FUpdateInputCheck = false;
};
