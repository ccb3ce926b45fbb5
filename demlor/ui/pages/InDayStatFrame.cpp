/*
 * Reuses the day statistics frame for the pulse input. Each setter stores its part and rebuilds
 * the caption from the counting flag and the two words.
 */
#include "InDayStatFrame.h"

#include "StatTables.h"

TInDayStatFrame::TInDayStatFrame(QWidget* Parent)
    : TOutDayStatFrame(QStringLiteral("FBDayStats0"), QStringLiteral("FB"), Parent) {}

void TInDayStatFrame::SetCountsProduction(bool Counts) {
    FCounts = Counts;
    ShowCaption();
}

void TInDayStatFrame::SetWords(const QString& Input, const QString& CountsProd) {
    FInput = Input;
    FCountsProd = CountsProd;
    ShowCaption();
}

void TInDayStatFrame::ShowCaption() {
    SetCaption(InputCaption(FCounts, FInput, FCountsProd));
}
