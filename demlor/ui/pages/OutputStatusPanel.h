#pragma once
// "Output status:": the output state frames one under another, built-in and wireless outputs
// in panels of their own.
#include "Frame.h"

#include <array>

class TFrmOutStat;

class TOutputStatusPanel : public TFramePage {
    Q_OBJECT
public:
    TOutputStatusPanel();
    void ShowWirelessView(bool Wireless) override;
    // The output's label (from its settings frame) joins its name in the state frame's caption.
    void ShowName(int Index, const QString& Name);

private:
    std::array<TFrmOutStat*, 12> FStates{};
    QWidget *PNOutStatInt{}, *PNOutStatWls{};
};
