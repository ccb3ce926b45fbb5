/*
 * Builds the remote-control page: a form with firmware type, version and serial number, the
 * window's firmware-update button, a link lamp, and six remote-control output frames in one column
 * panel. Initialize binds the same identity items that the other-status panel binds, so both pages
 * show the same values. It also binds the device-state item to the lamp.
 */
#include "RemoteControlPage.h"

#include "FrameWidgets.h"
#include "FrmRCOutput.h"
#include "ItemBindings.h"
#include "ItemText.h"
#include "LanguageKeys.h"
#include "OtherStatusPanel.h"
#include "Session.h"
#include "Widgets.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TRemoteControlPage::TRemoteControlPage(QAbstractButton* FirmwareUpdate)
    : TFramePage("TSRemoteControl", QStringLiteral("Remote Control")) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    form->addRow(Captions().Label("os_fwtype"), EDRCFWType = MakeField("EDRCFWType", true));
    form->addRow(Captions().Label("ose_firmwareversion"), EDRCFWVersion = MakeField("EDRCFWVersion", true));
    form->addRow(Captions().Label("serial_number"), EDRCSN = MakeField("EDRCSN", true));
    // An empty label puts the button in the field column. Adding it to this layout also places it
    // inside this page.
    form->addRow(QString(), FirmwareUpdate);
    auto* link = new QHBoxLayout;
    link->addWidget(IMRCLink = MakeLamp("IMRCLink"));
    link->addWidget(Captions().Label("enc_link_active"), 1);
    form->addRow(link);
    std::vector<std::vector<QWidget*>> columns;
    for (int i = 0; i < 6; ++i)
        columns.push_back({AddFrame(new TFrmRCOutput(i))});
    const TColumnsPanel panel = MakeColumnsPanel("PNRCOutputs", "FrmLabelR%d", 0, columns);
    NameColumns(Captions(), panel, 0);
    layout->addWidget(panel.Panel);
    layout->addStretch(1);
}

void TRemoteControlPage::Initialize(TPageContext& Context) {
    TFramePage::Initialize(Context);
    const TDeviceMap& m = Context.Map;
    TItemBindings& b = Context.Bindings;
    b.Bind(m.FDItemFWType,
           [this](TPXDataItem& Item) { SetText(EDRCFWType, QString::fromStdString(Item.ValueAsText())); });
    b.Bind(m.FDItemFWVersion,
           [this](TPXDataItem& Item) { SetText(EDRCFWVersion, FirmwareVersionText(Item)); });
    b.Bind(m.FDItemSN,
           [this](TPXDataItem& Item) { SetText(EDRCSN, QString::fromStdString(Item.ValueAsText())); });
    b.Bind(m.FDItemRCDevState,
           [this](TPXDataItem& Item) { SetLamp(IMRCLink, Item.Value() != 0 ? "LED_RED" : "LED_OFF"); });
}
