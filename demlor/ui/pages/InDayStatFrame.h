#pragma once
// The pulse input's energy of the shown day; its caption says whether it counts production.
#include "OutDayStatFrame.h"

class TInDayStatFrame : public TOutDayStatFrame {
    Q_OBJECT
public:
    explicit TInDayStatFrame(QWidget* Parent = nullptr);
    // "FB", or "FB (counts prod.)" when the input measures production.
    void SetCountsProduction(bool Counts);
};
