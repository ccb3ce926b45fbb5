#pragma once
// The pulse input's energy of the shown day; its caption says whether it counts production.
#include "OutDayStatFrame.h"

class TInDayStatFrame : public TOutDayStatFrame {
    Q_OBJECT
public:
    explicit TInDayStatFrame(QWidget* Parent = nullptr);
    // "FB", or "FB (counts prod.)" when the input measures production.
    void SetCountsProduction(bool Counts);
    // The input's name and the "counts prod." note in the language in force.
    void SetWords(const QString& Input, const QString& CountsProd);

private:
    void ShowCaption();
    bool FCounts = false;
    QString FInput = QStringLiteral("FB"), FCountsProd = QStringLiteral("counts prod.");
};
