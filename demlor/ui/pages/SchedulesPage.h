#pragma once
// "Time schedules": the two schedule frames of each output under its name, built-in and
// wireless outputs in panels of their own.
#include "Frame.h"

class TSchedulesPage : public TFramePage {
    Q_OBJECT
public:
    TSchedulesPage();
    void ShowWirelessView(bool Wireless) override;

private:
    QWidget *PNTimSchInt{}, *PNTimSchWls{};
};
