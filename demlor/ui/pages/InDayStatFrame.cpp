#include "InDayStatFrame.h"

#include "StatTables.h"

TInDayStatFrame::TInDayStatFrame(QWidget* Parent)
    : TOutDayStatFrame(QStringLiteral("FBDayStats0"), QStringLiteral("FB"), Parent) {}

void TInDayStatFrame::SetCountsProduction(bool Counts) {
    SetCaption(InputCaption(Counts));
}
