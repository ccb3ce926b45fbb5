/*
 * One row of the station table, bound by index to four station items whose identifiers end in that
 * index. ItemUpdate shows the unit's name and MAC, signals a change of device types and only
 * claims the device count, which DeviceCount and DeviceType read on demand for other frames. A MAC
 * chosen by the user through SetMAC or Clear is written into its item at once and shown in black;
 * when the session starts a read, ReadNotify makes the MAC the unit's value again and shows it in
 * blue. CollectData only writes the name, since the MAC already lives in its item.
 */
#include "FrmMacEntry.h"

#include "Conversions.h"
#include "DeviceMap.h"
#include "FrameWidgets.h"
#include "LanguageKeys.h"
#include "Session.h"
#include "Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

TFrmMacEntry::TFrmMacEntry(int Index) : TFrame(QStringLiteral("FrmMacEntry%1").arg(Index)), FIndex(Index) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LBIndex = MakeCaption("LBIndex"));
    // The row number is shown one-based: index 0 reads "1.".
    LBIndex->setText(QStringLiteral("%1.").arg(Index + 1));
    layout->addWidget(LBMac = MakeCaption("LBMac"));
    layout->addWidget(EDMac = MakeField("EDMac", true));
    EDMac->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The width fits eight two-digit groups plus a margin.
    EDMac->setMinimumWidth(EDMac->fontMetrics().horizontalAdvance(QStringLiteral("00 00 00 00 00 00 00 00")) +
                           16);
    SetTextColour(EDMac, Colours::Blue);
    layout->addWidget(LBName = MakeCaption("LBName"));
    layout->addWidget(EDName = MakeField("EDName", false));
    MakeUnitTextField(EDName);
    EDName->setMinimumWidth(EDName->fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMMM")) + 16);
    BUClear = new QPushButton(QStringLiteral("X"));
    BUClear->setObjectName(QStringLiteral("BUClear"));
    BUClear->setEnabled(false);
    layout->addWidget(BUClear);
    layout->addStretch(1);
    connect(BUClear, &QPushButton::clicked, this, &TFrmMacEntry::Clear);
    // textChanged, unlike textEdited, also fires for text set from code, so a label shown from the
    // unit is reported too.
    connect(EDName, &QLineEdit::textChanged, this, &TFrmMacEntry::LabelChanged);
    Localize(TLanguageTexts{});
}

std::vector<TPXDataItem*> TFrmMacEntry::FindItems(const TDeviceMap& Map) {
    // With FIndex 2 the items are "ENC_MAC_addr2", "ENC_MAC_name2", "ENC_dev_cnt2" and
    // "ENC_dev_types2".
    const QString r = QString::number(FIndex);
    FDItemMac = Map.ByIdent("ENC_MAC_addr" + r);
    FDItemName = Map.ByIdent("ENC_MAC_name" + r);
    FDItemDevCount = Map.ByIdent("ENC_dev_cnt" + r);
    FDItemDevTypes = Map.ByIdent("ENC_dev_types" + r);
    connect(&Session(), &TConnectionSession::ReadStarted, this, &TFrmMacEntry::ReadNotify);
    return {FDItemMac, FDItemName, FDItemDevCount, FDItemDevTypes};
}

bool TFrmMacEntry::ItemUpdate(TPXDataItem& Item) {
    if (&Item == FDItemName)
        SetText(EDName, UnitText(ItemToText(Item)));
    else if (&Item == FDItemMac)
        SetText(EDMac, FormatMAC(ItemToMac(Item)));
    else if (&Item == FDItemDevTypes)
        emit DeviceTypesChanged(FIndex);
    else
        return &Item == FDItemDevCount;
    return true;
}

TMacAddress TFrmMacEntry::GetMAC() const {
    return ItemToMac(*FDItemMac);
}

void TFrmMacEntry::SetMAC(const TMacAddress& Mac) {
    // The item's usage becomes pxduParam and the text turns black, marking a MAC set by the user
    // as opposed to the blue one reported by the unit.
    FDItemMac->SetUsage(pxduParam);
    SetTextColour(EDMac, Colours::Black);
    MacToItem(*FDItemMac, Mac);
    SetText(EDMac, FormatMAC(Mac));
}

void TFrmMacEntry::ReadNotify() {
    FDItemMac->SetUsage(pxduValue);
    SetTextColour(EDMac, Colours::Blue);
}

QString TFrmMacEntry::GetMACName() const {
    return ItemToText(*FDItemName);
}

void TFrmMacEntry::SetMACName(const QString& Name) {
    // The name is cleaned once and the same text goes to both item and field, so they never
    // disagree.
    const QString name = UnitText(Name);
    TextToItem(*FDItemName, name);
    SetText(EDName, name);
}

QString TFrmMacEntry::Label() const {
    return EDName->text();
}

QString TFrmMacEntry::MacText() const {
    return EDMac->text();
}

int TFrmMacEntry::DeviceCount() const {
    // A missing item gives 0, and the value is rounded and kept within 0 ... 255, so 300.4 gives
    // 255.
    return FDItemDevCount ? static_cast<int>(std::clamp<int64_t>(RoundEven(FDItemDevCount->Value()), 0, 255))
                          : 0;
}

int TFrmMacEntry::DeviceType(int Device) const {
    // Devices outside 0 ... Count() - 1, or a missing types item, give 0.
    if (!FDItemDevTypes || Device < 0 || Device >= FDItemDevTypes->Count())
        return 0;
    return static_cast<int>(std::clamp<int64_t>(RoundEven(FDItemDevTypes->Values(Device)), 0, 255));
}

void TFrmMacEntry::Clear() {
    // A click that happens while an item update is shown is ignored; otherwise the row is emptied
    // through SetMAC and SetMACName, so the zero MAC is marked as user-set.
    if (Updating())
        return;
    SetMAC(TMacAddress{});
    SetMACName(QString());
}

void TFrmMacEntry::IdleUpdate(const TIdleState& State) {
    // Clearing is offered only while a connection exists.
    BUClear->setEnabled(State.Connected);
}

void TFrmMacEntry::CollectData() {
    TextToItem(*FDItemName, UnitText(EDName->text()));
}

// Only the items are reset; the fields are left as they are.
void TFrmMacEntry::SetDefaults() {
    MacToItem(*FDItemMac, TMacAddress{});
    TextToItem(*FDItemName, QString());
}

void TFrmMacEntry::Localize(const TLanguageTexts& Texts) {
    LBMac->setText(Texts.Text("enc_mac_addr"));
    LBName->setText(Texts.Text("enc_mac_name"));
    BUClear->setToolTip(Texts.Text("enc_mac_clear_hint"));
}
