#pragma once
// "Other status:": the unit's and the computer's date and time, Tandora and sunrise times,
// firmware type and version and the serial number.
#include "Page.h"

#include <QTimer>

class QLineEdit;
class TPXDataItem;

class TOtherStatusPanel : public TPage {
    Q_OBJECT
public:
    TOtherStatusPanel();
    void Initialize(TPageContext& Context) override;
    void SetDefaults() override;

private:
    void ShowUnitDate();
    void ShowUnitTime();
    void ShowSunrise();
    // The computer's clock, redrawn when its second changes.
    void ShowClientClock();
    QLineEdit *EDDateReg{}, *EDTimeReg{}, *EDDateClient{}, *EDTimeClient{}, *EDTimeTD{}, *EDSunrise{};
    QLineEdit *EDFWType{}, *EDFWVersion{}, *EDSN{};
    QTimer FClock;
    int FUnitDay = 0, FUnitMonth = 0, FUnitYear = 0, FUnitHour = 0, FUnitMin = 0, FUnitSec = 0;
    int FUnitSunriseHour = 0, FUnitSunriseMin = 0;
};
