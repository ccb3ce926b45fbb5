#pragma once
// "Remote Control": shown instead of the other pages while the unit runs as a remote-control
// module: its identity, the link lamp and its six outputs.
#include "Frame.h"

class QAbstractButton;
class QLabel;
class QLineEdit;

class TRemoteControlPage : public TFramePage {
    Q_OBJECT
public:
    // FirmwareUpdate: the window's "Update firmware..." button, placed under the identity.
    explicit TRemoteControlPage(QAbstractButton* FirmwareUpdate);
    void Initialize(TPageContext& Context) override;

private:
    QLineEdit *EDRCFWType{}, *EDRCFWVersion{}, *EDRCSN{};
    QLabel* IMRCLink{};
};
