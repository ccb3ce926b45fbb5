#include "InDayStatFrame.h"

TInDayStatFrame::TInDayStatFrame(QWidget* Parent)
    : TOutDayStatFrame(QStringLiteral("FBDayStats0"), QStringLiteral("FB"), Parent) {}

void TInDayStatFrame::SetCountsProduction(bool Counts) {
    SetCaption(Counts ? QStringLiteral("%1 (%2)").arg(QStringLiteral("FB"), QStringLiteral("counts prod."))
                      : QStringLiteral("FB"));
}
