#pragma once
// "Communication:": Connect, Disconnect and "Configure connection", the activity indicator and
// the connection's status text. Redrawn only when the connection changes.
#include "LanguageKeys.h"
#include "Page.h"

#include <QElapsedTimer>

class QAbstractButton;
class QLabel;
struct TLinkStatus;

class TCommPanel : public TPage {
    Q_OBJECT
public:
    TCommPanel(QAbstractButton* Connect, QAbstractButton* Disconnect, QAbstractButton* Configure);
    void Initialize(TPageContext& Context) override;
    void Localize(const TLanguageTexts& Texts) override;

private:
    void ShowLink(const TLinkStatus& Link);
    void StepIndicator();
    void SetStatusColour(const QColor& Colour);
    QLabel *PNConnRun{}, *PNConnText{};
    int FConnRun = 0;
    bool FRuns = false;
    QElapsedTimer FStepClock;
    TLanguageTexts FTexts;
};
