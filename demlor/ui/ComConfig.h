#pragma once
// The connection dialog: edits the serial driver's configuration text (port, line settings
// and timeouts). The port list is read afresh each time the dialog opens; the port field is
// editable so that a path the system does not list (a pseudo-terminal) can be typed.
#include <QDialog>
#include <QString>

#include <array>

class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TLanguageTexts;
class TXmlNode;

class TComConfigForm : public QDialog {
    Q_OBJECT
public:
    explicit TComConfigForm(QWidget* Parent = nullptr);

    // Shows the dialog over the controls' state overlaid with Text. On OK, Text becomes the new
    // configuration and the result is true; otherwise Text stays as it was. A text that cannot
    // be parsed throws the XML reader's error before anything is shown.
    bool Config(QString& Text);
    // Config's steps without the modal loop: re-read the ports, overlay Text.
    void Load(const QString& Text);
    // The configuration the controls show, elements in their fixed order.
    QString Result() const;
    // The dialog's own defaults (the port list stays as it is).
    void SetDefaults();
    void Localize(const TLanguageTexts& Texts);

private:
    void ReadPorts();
    void SelectPort(const QString& Path);
    QString PortPath() const;
    void Overlay(const TXmlNode& Root);

    QComboBox* CBPort{};
    QComboBox *CBBaudRate{}, *CBDataBits{}, *CBStopBits{}, *CBParity{};
    QSpinBox *SEReadTimeout{}, *SEInterByteTimeout{};
    QGroupBox *GBPort{}, *GBTimeouts{};
    QFormLayout *FPortForm{}, *FTimeoutForm{};
    QPushButton *BUOk{}, *BUCancel{}, *BUDefaults{};
};
