#pragma once
// "Output status:": the output state frames come here.
#include "Page.h"

class TOutputStatusPanel : public TPage {
    Q_OBJECT
public:
    TOutputStatusPanel();
    void SetDefaults() override;
};
