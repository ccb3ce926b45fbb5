#include "MeasuredPanel.h"

#include "Conversions.h"
#include "ItemBindings.h"
#include "Session.h"
#include "Widgets.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

TMeasuredPanel::TMeasuredPanel() : TPage("PNMeasPanel") {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = MakeGroup("PNMeas", QStringLiteral("Measured values:"));
    outer->addWidget(box);
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("Power on phase L1 (+prod. -cons.):"),
                 EDPowerL1 = MakeField("EDPowerL1", true));
    form->addRow(QStringLiteral("Power on phase L2 (+prod. -cons.):"),
                 EDPowerL2 = MakeField("EDPowerL2", true));
    form->addRow(QStringLiteral("Power on phase L3 (+prod. -cons.):"),
                 EDPowerL3 = MakeField("EDPowerL3", true));
    form->addRow(QStringLiteral("Power sum L1+L2+L3:"), EDPowerSum = MakeField("EDPowerSum", true));
    form->addRow(QStringLiteral("FB power:"), EDFB1Power = MakeField("EDFB1Power", true));
    form->addRow(QStringLiteral("FB energy:"), EDFB1Energy = MakeField("EDFB1Energy", true));
}

void TMeasuredPanel::Initialize(TPageContext& Context) {
    TPage::Initialize(Context);
    const TDeviceMap& m = Context.Map;
    const std::pair<TPXDataItem*, QLineEdit*> powers[] = {{m.FDItemPowerL1, EDPowerL1},
                                                          {m.FDItemPowerL2, EDPowerL2},
                                                          {m.FDItemPowerL3, EDPowerL3},
                                                          {m.FDItemPowerSum, EDPowerSum}};
    for (const auto& [item, field] : powers)
        Context.Bindings.Bind(item, [this, field](TPXDataItem& Item) { ShowPower(field, Item); });
    Context.Bindings.Bind(m.FDItemFB1Power,
                          [this](TPXDataItem& Item) { ShowMeter(EDFB1Power, Item, QStringLiteral("kW")); });
    Context.Bindings.Bind(m.FDItemFB1Energy,
                          [this](TPXDataItem& Item) { ShowMeter(EDFB1Energy, Item, QStringLiteral("kWh")); });
}

void TMeasuredPanel::SetDefaults() {
    const TDeviceMap& m = Context().Map;
    for (TPXDataItem* item : {m.FDItemPowerL1, m.FDItemPowerL2, m.FDItemPowerL3, m.FDItemPowerSum,
                              m.FDItemFB1Power, m.FDItemFB1Energy})
        m.SetRaw(item, 0);
}

void TMeasuredPanel::ShowPower(QLineEdit* Field, TPXDataItem& Item) {
    SetText(Field, WithUnit(Item, QStringLiteral("kW")));
    const int64_t raw = RoundEven(Item.Value());
    SetTextColour(Field, raw == 0 ? Colours::Blue : raw < 0 ? Colours::Red : Colours::Green);
}

void TMeasuredPanel::ShowMeter(QLineEdit* Field, TPXDataItem& Item, const QString& Unit) {
    SetText(Field, WithUnit(Item, Unit));
    SetTextColour(Field, Item.Value() > 0 ? Colours::Red : Colours::Blue);
}
