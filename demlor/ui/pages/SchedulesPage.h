#pragma once
// "Time schedules": two schedule frames per output come here.
#include "Page.h"

class TSchedulesPage : public TPage {
    Q_OBJECT
public:
    TSchedulesPage();
    void SetDefaults() override;
};
