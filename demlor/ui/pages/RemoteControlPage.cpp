#include "RemoteControlPage.h"

#include "ItemBindings.h"
#include "OtherStatusPanel.h"
#include "Session.h"
#include "Widgets.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TRemoteControlPage::TRemoteControlPage() : TPage("TSRemoteControl", QStringLiteral("Remote Control")) {
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Firmware type:"), EDRCFWType = MakeField("EDRCFWType", true));
    form->addRow(QStringLiteral("Firmware version:"), EDRCFWVersion = MakeField("EDRCFWVersion", true));
    form->addRow(QStringLiteral("Serial number:"), EDRCSN = MakeField("EDRCSN", true));
    auto* link = new QHBoxLayout;
    link->addWidget(IMRCLink = MakeLamp("IMRCLink"));
    link->addWidget(new QLabel(QStringLiteral("Remote control link")), 1);
    form->addRow(link);
}

void TRemoteControlPage::Initialize(TPageContext& Context) {
    TPage::Initialize(Context);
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
