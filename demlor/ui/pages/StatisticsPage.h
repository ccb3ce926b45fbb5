#pragma once
// "Statistics": the statistics frame comes here.
#include "Page.h"

class TStatisticsPage : public TPage {
    Q_OBJECT
public:
    TStatisticsPage();
};
