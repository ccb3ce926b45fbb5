/*
 * Lets the user edit the protocol settings in a modal Qt dialog. ShowConfigDialog picks a parent
 * window, builds TConfigForm and copies the settings in with SettingsToForm. Only when the user
 * confirms does FormToSettings copy the edited values back; on cancel the caller's settings stay
 * as they were. The form keeps no settings of its own: its widgets hold the values between the two
 * copies, and the radio buttons decide whether the explicit base address can be edited.
 */
#include "Config.h"

#include "HexEdit.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

namespace {

class TConfigForm : public QDialog {
public:
    explicit TConfigForm(QWidget* AParent);

    void SettingsToForm(const TSettings& ASettings);
    void FormToSettings(TSettings& ASettings) const;
    void DefaultsToForm() { SettingsToForm(TSettings()); }

private:
    QSpinBox* NumberEdit(const char* AName, int AMinimum, int AMaximum, const QString& ASuffix);
    void UpdateForm();

    QSpinBox* EDMaxMsgSize;
    QSpinBox* EDAddressRange;
    QSpinBox* EDErrorDelay;
    THexEdit* EDCRCPolynomial;
    THexEdit* EDCRCStart;
    QRadioButton* RBVirtualAddrNone;
    QRadioButton* RBVirtualAddrFromInfo;
    QRadioButton* RBVirtualAddrValue;
    THexEdit* EDBaseAddress;
};

// Sets the Qt object name and returns the same widget, so it can be named where it is created.
template <class T> T* Named(T* AWidget, const char* AName) {
    AWidget->setObjectName(QString::fromLatin1(AName));
    return AWidget;
}

// Widgets are created without a parent and become children of the group box or dialog whose layout
// they end up in, which then destroys them.
TConfigForm::TConfigForm(QWidget* AParent) : QDialog(AParent) {
    setObjectName(QStringLiteral("TConfigForm"));
    setWindowTitle(QStringLiteral("Quenmark protocol settings"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* params = Named(new QGroupBox(QStringLiteral("Protocol parameters")), "GBProtocolParams");
    auto* paramsLayout = new QFormLayout(params);
    EDMaxMsgSize = NumberEdit("EDMaxMsgSize", TSettings::MinMsgSize, TSettings::MaxMsgSizeLimit, " B");
    EDAddressRange =
        NumberEdit("EDAddressRange", TSettings::MinAddressRange, TSettings::MaxAddressRange, " B");
    EDErrorDelay = NumberEdit("EDErrorDelay", TSettings::MinErrorDelay, TSettings::MaxErrorDelay, " ms");
    paramsLayout->addRow(QStringLiteral("Maximum payload size:"), EDMaxMsgSize);
    paramsLayout->addRow(QStringLiteral("Address range:"), EDAddressRange);
    paramsLayout->addRow(QStringLiteral("Time delay on protocol error:"), EDErrorDelay);

    auto* checksum = Named(new QGroupBox(QStringLiteral("CRC16 checksum")), "GBChecksum");
    auto* checksumLayout = new QFormLayout(checksum);
    EDCRCPolynomial = Named(new THexEdit(0xFFFF, 4), "EDCRCPolynomial");
    EDCRCStart = Named(new THexEdit(0xFFFF, 4), "EDCRCStart");
    checksumLayout->addRow(QStringLiteral("CRC polynomial:"), EDCRCPolynomial);
    checksumLayout->addRow(QStringLiteral("CRC initial value:"), EDCRCStart);

    auto* addressing = Named(new QGroupBox(QStringLiteral("Virtual addressing")), "GBVirtualAddressing");
    auto* addressingLayout = new QVBoxLayout(addressing);
    RBVirtualAddrNone = Named(new QRadioButton(QStringLiteral("None (absolute addressing or debug info)")),
                              "RBVirtualAddrNone");
    RBVirtualAddrFromInfo =
        Named(new QRadioButton(QStringLiteral("Use base address from target info")), "RBVirtualAddrFromInfo");
    RBVirtualAddrValue =
        Named(new QRadioButton(QStringLiteral("Use explicit base address ")), "RBVirtualAddrValue");
    EDBaseAddress = Named(new THexEdit(0xFFFFFFFF, 8), "EDBaseAddress");
    auto* baseLayout = new QFormLayout();
    baseLayout->addRow(QStringLiteral("Explicit base address:"), EDBaseAddress);
    for (QRadioButton* button : {RBVirtualAddrNone, RBVirtualAddrFromInfo, RBVirtualAddrValue}) {
        addressingLayout->addWidget(button);
        // Each change of choice toggles two buttons, so UpdateForm runs twice; it only sets the
        // enabled state from the current checks, so the result is the same.
        connect(button, &QRadioButton::toggled, this, [this] { UpdateForm(); });
    }
    addressingLayout->addLayout(baseLayout);
    addressingLayout->addStretch();

    auto* buttons = new QDialogButtonBox();
    // A reset-role button emits neither accepted nor rejected, so Set defaults refills the fields
    // without closing the dialog. Nothing reaches the caller's settings unless OK follows.
    auto* defaults =
        Named(buttons->addButton(QStringLiteral("Set &defaults"), QDialogButtonBox::ResetRole), "BUDefaults");
    auto* ok = Named(buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole), "BUOK");
    Named(buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole), "BUCancel");
    ok->setDefault(true);
    connect(defaults, &QPushButton::clicked, this, [this] { DefaultsToForm(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* left = new QVBoxLayout();
    left->addWidget(params);
    left->addWidget(checksum);
    auto* columns = new QHBoxLayout();
    columns->addLayout(left);
    columns->addWidget(addressing);
    auto* main = new QVBoxLayout(this);
    main->addLayout(columns);
    main->addWidget(buttons);
}

// The spin box clamps any value set later to AMinimum..AMaximum. SettingsToForm therefore shows a
// value outside the TSettings limits as the nearest limit, and OK then stores that limit.
QSpinBox* TConfigForm::NumberEdit(const char* AName, int AMinimum, int AMaximum, const QString& ASuffix) {
    auto* edit = Named(new QSpinBox(), AName);
    edit->setRange(AMinimum, AMaximum);
    edit->setSuffix(ASuffix);
    return edit;
}

void TConfigForm::UpdateForm() {
    EDBaseAddress->setEnabled(RBVirtualAddrValue->isChecked());
}

void TConfigForm::SettingsToForm(const TSettings& ASettings) {
    EDMaxMsgSize->setValue(ASettings.MaxMsgSize);
    EDAddressRange->setValue(ASettings.AddressRange);
    EDErrorDelay->setValue(ASettings.ErrorDelay);
    EDCRCPolynomial->SetValue(ASettings.CRCPolynomial);
    EDCRCStart->SetValue(ASettings.CRCStart);
    EDBaseAddress->SetValue(ASettings.BaseAddress);
    // A mode outside 0..2 checks none of the three.
    const QList<QRadioButton*> modes{RBVirtualAddrNone, RBVirtualAddrFromInfo, RBVirtualAddrValue};
    // An auto-exclusive button refuses to uncheck itself while it is the checked one. Exclusivity
    // is therefore off while all three are cleared and the mode's button is checked, and is then
    // restored.
    for (QRadioButton* button : modes) {
        button->setAutoExclusive(false);
        button->setChecked(false);
    }
    if (ASettings.VirtualAddressing <= vaValue)
        modes[ASettings.VirtualAddressing]->setChecked(true);
    for (QRadioButton* button : modes)
        button->setAutoExclusive(true);
    UpdateForm();
}

void TConfigForm::FormToSettings(TSettings& ASettings) const {
    ASettings.MaxMsgSize = EDMaxMsgSize->value();
    ASettings.AddressRange = EDAddressRange->value();
    ASettings.ErrorDelay = EDErrorDelay->value();
    // Only the low 16 bits of the edited value are kept.
    ASettings.CRCPolynomial = static_cast<uint16_t>(EDCRCPolynomial->Value());
    ASettings.CRCStart = static_cast<uint16_t>(EDCRCStart->Value());
    ASettings.BaseAddress = EDBaseAddress->Value();
    // With no button checked, as after a mode outside 0..2 was loaded, this yields vaValue.
    ASettings.VirtualAddressing = RBVirtualAddrNone->isChecked()       ? vaNone
                                  : RBVirtualAddrFromInfo->isChecked() ? vaFromInfo
                                                                       : vaValue;
}

// The handle is taken as a native window id, and QWidget::find only finds windows of this
// application. Otherwise the active window is used, which may be none, leaving the dialog without
// a parent.
QWidget* HostWindow(uint64_t AAppHandle) {
    if (AAppHandle != 0) {
        if (QWidget* window = QWidget::find(static_cast<WId>(AAppHandle)))
            return window;
    }
    return QApplication::activeWindow();
}

} // namespace

bool ShowConfigDialog(TSettings& ASettings, uint64_t AAppHandle) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Widgets can only be made in the GUI thread of a QApplication. A console-only application or
    // a call from another thread therefore gets false, as does Cancel, with ASettings untouched.
    if (!app || QThread::currentThread() != app->thread())
        return false;
    TConfigForm form(HostWindow(AAppHandle));
    form.SettingsToForm(ASettings);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.FormToSettings(ASettings);
    return true;
}
