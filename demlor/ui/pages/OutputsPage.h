#pragma once
// "Output settings": the twelve output frames and the wireless-station table come here; until
// then the page owns their items' defaults.
#include "Page.h"

class TOutputsPage : public TPage {
    Q_OBJECT
public:
    TOutputsPage();
    void SetDefaults() override;

private:
    void OutputDefaults(int Index);
};
