/*
 * Shows one output of the remote-control module: a function chooser, a field with how hard the
 * output is driven, and a TEST button. FindItems looks the three items up by name and this
 * output's index and hands the test item to the button. ItemUpdate then routes each changed item
 * to its widget, and IdleUpdate enables the button from the idle state. Nothing here writes values
 * back.
 */
#include "FrmRCOutput.h"

#include "Conversions.h"
#include "DeviceMap.h"
#include "FrameWidgets.h"
#include "LanguageKeys.h"
#include "Widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <QVBoxLayout>

TFrmRCOutput::TFrmRCOutput(int Index) : TFrame(QStringLiteral("FrmRCOutput%1").arg(Index)), FIndex(Index) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    AddCaptioned(layout, LBFunc = MakeCaption("LBFunc"), CoBFunc = MakeChooser("CoBFunc", {}));
    // Only shows the device's function; the user cannot pick one here.
    CoBFunc->setEnabled(false);
    AddCaptioned(layout, LBActive = MakeCaption("LBActive"), EDActive = MakeField("EDActive", true));
    layout->addWidget(BUTest = new TTestButton("BUTest"));
    // The button is given a query of the frame's Updating() state instead of a fixed flag, so it
    // asks each time it needs to know.
    BUTest->SetBusy([this] { return Updating(); });
    layout->addStretch(1);
    // Called with empty texts so the chooser already holds its three choices before a language is
    // applied.
    Localize(TLanguageTexts{});
}

std::vector<TPXDataItem*> TFrmRCOutput::FindItems(const TDeviceMap& Map) {
    FDItemFunc = Map.OutputItem("RCFunc", FIndex);
    FDItemTest = Map.OutputItem("RCTest", FIndex);
    FDItemActive = Map.OutputItem("RCActive", FIndex);
    BUTest->SetItem(FDItemTest);
    return {FDItemFunc, FDItemTest, FDItemActive};
}

bool TFrmRCOutput::ItemUpdate(TPXDataItem& Item) {
    if (&Item == FDItemFunc)
        SelectClamped(CoBFunc, Item.Value());
    else if (&Item == FDItemTest)
        BUTest->Show(Item);
    else if (&Item == FDItemActive) {
        // Any nonzero drive shows in red, e.g. a value of 42 gives "42 %" in red and 0 gives "0 %"
        // in black.
        const int64_t active = RoundEven(Item.Value());
        SetText(EDActive, QStringLiteral("%1 %").arg(active));
        SetTextColour(EDActive, active != 0 ? Colours::Red : Colours::Black);
    } else
        return false;
    return true;
}

void TFrmRCOutput::IdleUpdate(const TIdleState& State) {
    BUTest->setEnabled(State.TestsEnabled);
}

void TFrmRCOutput::Localize(const TLanguageTexts& Texts) {
    LBFunc->setText(Texts.Text("function"));
    LBActive->setText(Texts.Text("excitation"));
    // The order of the choices is the order of the values that SelectClamped picks by index.
    SetChoices(CoBFunc, {Texts.Text("func_relay"), Texts.Text("func_prop"), Texts.Text("func_pwm")});
    BUTest->Localize(Texts);
}
