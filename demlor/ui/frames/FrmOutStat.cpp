/*
 * The live status of one output: a caption with its name and label, four lamps, and the assumed
 * power and energy. FindItems binds the power and energy items and one item per lamp row of KLamps
 * by output index, and ItemUpdate sends each to its field or lamp. Each lamp remembers what it
 * shows, so an unchanged value does not redraw it; Localize forgets that state so the next update
 * redraws it.
 */
#include "FrmOutStat.h"

#include "Conversions.h"
#include "DeviceMap.h"
#include "FrameWidgets.h"
#include "LanguageKeys.h"
#include "Widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Defaults;

namespace {

// One lamp: widget name, output item name, image shown when on, and the tooltips for on and off.
struct TLampDef {
    const char* Name;
    const char* Item;
    const char* Image;
    const char* HintOn;
    const char* HintOff;
};

// The order fixes each lamp's slot in FLamps; the constructor, FindItems and SetDefaults all
// expect exactly four rows.
const TLampDef KLamps[] = {
    {"IMNormal", "Active", "LED_BLUE", "output is activated by surplus regulation",
     "output is not activated by surplus regulation"},
    {"IMTD", "TD", "LED_PINK", "output is activated by Tandora", "output is not activated by Tandora"},
    {"IMEnforced", "Enforced", "LED_GREEN", "output is enforced by time schedule",
     "output is not enforced by time schedule"},
    {"IMRestricted", "Restricted", "LED_RED", "output is restricted by time schedule",
     "output is not restricted by time schedule"},
};

} // namespace

TFrmOutStat::TFrmOutStat(int Index) : TFrame(QStringLiteral("FrmOutStat%1").arg(Index)), FIndex(Index) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    auto* lamps = new QHBoxLayout;
    lamps->addWidget(LBStat = MakeCaption("LBStat"), 1);
    LBStat->setStyleSheet(QStringLiteral("font-weight: 600;"));
    for (int l = 0; l < 4; ++l) {
        FLamps[l].Lamp = MakeLamp(KLamps[l].Name);
        FLamps[l].Image = KLamps[l].Image;
        FLamps[l].HintOn = QString::fromLatin1(KLamps[l].HintOn);
        FLamps[l].HintOff = QString::fromLatin1(KLamps[l].HintOff);
        // Every lamp starts with its off tooltip until its item is first shown.
        FLamps[l].Lamp->setToolTip(FLamps[l].HintOff);
        lamps->addWidget(FLamps[l].Lamp);
    }
    // Power and energy one above the other: side by side their captions make the status
    // column wider than the window gives it.
    grid->addLayout(lamps, 0, 0, 1, 2);
    grid->addWidget(LBActPower = MakeCaption("LBActPower"), 1, 0);
    grid->addWidget(EDActPower = MakeField("EDActPower", true), 1, 1);
    grid->addWidget(LBActEnergy = MakeCaption("LBActEnergy"), 2, 0);
    grid->addWidget(EDActEnergy = MakeField("EDActEnergy", true), 2, 1);
    grid->setColumnStretch(0, 1);
    Localize(TLanguageTexts{});
}

std::vector<TPXDataItem*> TFrmOutStat::FindItems(const TDeviceMap& Map) {
    FDItemActPower = Map.OutputItem("ActPower", FIndex);
    FDItemActEnergy = Map.OutputItem("ActEnergy", FIndex);
    std::vector<TPXDataItem*> items{FDItemActPower, FDItemActEnergy};
    for (int l = 0; l < 4; ++l)
        items.push_back(FLamps[l].Item = Map.OutputItem(KLamps[l].Item, FIndex));
    return items;
}

bool TFrmOutStat::ItemUpdate(TPXDataItem& Item) {
    if (&Item == FDItemActPower) {
        SetText(EDActPower, WithUnit(Item, Units().KW));
        // Power is shown red when above zero, blue otherwise.
        SetTextColour(EDActPower, Item.Value() > 0 ? Colours::Red : Colours::Blue);
        return true;
    }
    if (&Item == FDItemActEnergy) {
        // Energy is divided by FEnergyMultiplier and rounded before it is shown, so a raw value
        // below half the multiplier shows as 0 and stays blue.
        const int64_t energy = RoundEven(Item.Value() / FEnergyMultiplier);
        SetText(EDActEnergy, Energy2String(energy, Units().KWh));
        SetTextColour(EDActEnergy, energy >= 1 ? Colours::Red : Colours::Blue);
        return true;
    }
    for (TLamp& lamp : FLamps)
        if (&Item == lamp.Item) {
            // Any nonzero value lights the lamp.
            ShowLamp(lamp, Item.Value() != 0);
            return true;
        }
    return false;
}

void TFrmOutStat::ShowLamp(TLamp& Lamp, bool On) {
    // State is -1 (unknown), 0 (off) or 1 (on); comparing with int(On) makes the first call after
    // -1 always draw the lamp.
    if (Lamp.State == static_cast<int>(On))
        return;
    Lamp.State = On;
    SetLamp(Lamp.Lamp, On ? Lamp.Image : "LED_OFF");
    Lamp.Lamp->setToolTip(On ? Lamp.HintOn : Lamp.HintOff);
}

void TFrmOutStat::SetDefaults() {
    for (TPXDataItem* item :
         {FDItemActPower, FDItemActEnergy, FLamps[0].Item, FLamps[1].Item, FLamps[2].Item, FLamps[3].Item})
        Map().SetRaw(item, 0);
}

void TFrmOutStat::ShowName(const QString& Label) {
    // The label is kept so Localize can rebuild the caption; name N with label L reads "N (L)", an
    // empty label gives just N.
    FLabel = Label;
    LBStat->setText(FLabel.isEmpty() ? FOutputName : QStringLiteral("%1 (%2)").arg(FOutputName, FLabel));
}

void TFrmOutStat::Localize(const TLanguageTexts& Texts) {
    // The name is localized and the caption redrawn with the stored label.
    FOutputName = OutputName(FIndex, Texts);
    ShowName(FLabel);
    LBActPower->setText(Texts.Text("power_assumed"));
    LBActEnergy->setText(Texts.Text("energy_assumed"));
    for (TLamp& lamp : FLamps) {
        lamp.Lamp->setToolTip(lamp.HintOff);
        // Setting State to -1 makes the next ShowLamp set the image and tooltip again.
        lamp.State = -1;
    }
}
