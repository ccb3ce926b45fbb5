/*
 * Shows the live phase powers, their sum and the pulse input's power and energy in read-only
 * fields. Initialize binds each item to a display method that writes the value with its unit and
 * colours the text by the value's sign. SetDefaults zeroes all six items. The phase and pulse
 * input captions are plain labels that a language callback renames.
 */
#include "MeasuredPanel.h"

#include "Conversions.h"
#include "ItemBindings.h"
#include "LanguageKeys.h"
#include "Session.h"
#include "Widgets.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <array>

TMeasuredPanel::TMeasuredPanel() : TPage("PNMeasPanel") {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = Captions().Group("PNMeas", "meas");
    outer->addWidget(box);
    auto* form = new QFormLayout(box);
    std::array<QLabel*, 3> phases{};
    for (QLabel*& label : phases)
        label = new QLabel;
    form->addRow(phases[0], EDPowerL1 = MakeField("EDPowerL1", true));
    form->addRow(phases[1], EDPowerL2 = MakeField("EDPowerL2", true));
    form->addRow(phases[2], EDPowerL3 = MakeField("EDPowerL3", true));
    form->addRow(Captions().Label("power_sum"), EDPowerSum = MakeField("EDPowerSum", true));
    auto *fbPower = new QLabel, *fbEnergy = new QLabel;
    form->addRow(fbPower, EDFB1Power = MakeField("EDFB1Power", true));
    form->addRow(fbEnergy, EDFB1Energy = MakeField("EDFB1Energy", true));
    // The callback captures only label pointers, and the form owns the labels, so every language
    // change renames the same widgets.
    Captions().Add([phases, fbPower, fbEnergy](const TLanguageTexts& Texts) {
        const auto labels = PhasePowerLabels(Texts);
        for (size_t i = 0; i < phases.size(); ++i)
            phases[i]->setText(labels[i]);
        fbPower->setText(PulseInputLabel(Texts, "fb_power"));
        fbEnergy->setText(PulseInputLabel(Texts, "fb_energy"));
    });
}

void TMeasuredPanel::Initialize(TPageContext& Context) {
    TPage::Initialize(Context);
    const TDeviceMap& m = Context.Map;
    // All four power items share ShowPower. Each lambda captures its own field, so each binding
    // writes into its own line.
    const std::pair<TPXDataItem*, QLineEdit*> powers[] = {{m.FDItemPowerL1, EDPowerL1},
                                                          {m.FDItemPowerL2, EDPowerL2},
                                                          {m.FDItemPowerL3, EDPowerL3},
                                                          {m.FDItemPowerSum, EDPowerSum}};
    for (const auto& [item, field] : powers)
        Context.Bindings.Bind(item, [this, field](TPXDataItem& Item) { ShowPower(field, Item); });
    Context.Bindings.Bind(m.FDItemFB1Power,
                          [this](TPXDataItem& Item) { ShowMeter(EDFB1Power, Item, Units().KW); });
    Context.Bindings.Bind(m.FDItemFB1Energy,
                          [this](TPXDataItem& Item) { ShowMeter(EDFB1Energy, Item, Units().KWh); });
}

void TMeasuredPanel::SetDefaults() {
    const TDeviceMap& m = Context().Map;
    for (TPXDataItem* item : {m.FDItemPowerL1, m.FDItemPowerL2, m.FDItemPowerL3, m.FDItemPowerSum,
                              m.FDItemFB1Power, m.FDItemFB1Energy})
        m.SetRaw(item, 0);
}

// The colour follows the value after RoundEven: zero is blue, negative is red and positive is
// green. Example: -3.2 shows red and 0 shows blue.
void TMeasuredPanel::ShowPower(QLineEdit* Field, TPXDataItem& Item) {
    SetText(Field, WithUnit(Item, Units().KW));
    const int64_t raw = RoundEven(Item.Value());
    SetTextColour(Field, raw == 0 ? Colours::Blue : raw < 0 ? Colours::Red : Colours::Green);
}

// Meter fields test the unrounded value. Anything above zero is red, and zero or below is blue, so
// a positive value shows green in ShowPower but red here.
void TMeasuredPanel::ShowMeter(QLineEdit* Field, TPXDataItem& Item, const QString& Unit) {
    SetText(Field, WithUnit(Item, Unit));
    SetTextColour(Field, Item.Value() > 0 ? Colours::Red : Colours::Blue);
}
