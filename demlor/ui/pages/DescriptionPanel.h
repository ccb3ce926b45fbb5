#pragma once
// "Configuration / object name:": the unit's 16-character description.
#include "Page.h"

class QLineEdit;

class TDescriptionPanel : public TPage {
    Q_OBJECT
public:
    TDescriptionPanel();
    void Initialize(TPageContext& Context) override;
    void CollectData() override;
    void SetDefaults() override;

private:
    QLineEdit* EDDesc{};
};
