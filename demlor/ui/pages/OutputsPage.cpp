#include "OutputsPage.h"

#include "ItemText.h"
#include "Session.h"
#include "Widgets.h"

#include <QGroupBox>
#include <QVBoxLayout>

using namespace Defaults;

TOutputsPage::TOutputsPage() : TPage("TSOutputs", QStringLiteral("Output settings")) {
    new QVBoxLayout(this);
}

void TOutputsPage::SetDefaults() {
    for (int i = 0; i < KOutputCount; ++i)
        OutputDefaults(i);
    const TDeviceMap& m = Context().Map;
    for (int r = 0; r < KStationRows; ++r) {
        MacToItem(*m.ByIdent(QStringLiteral("ENC_MAC_addr%1").arg(r)), TMacAddress{});
        TextToItem(*m.ByIdent(QStringLiteral("ENC_MAC_name%1").arg(r)), QString());
    }
}

void TOutputsPage::OutputDefaults(int Index) {
    const TDeviceMap& m = Context().Map;
    TextToItem(*m.OutputItem("Name", Index), QString());
    const std::pair<const char*, double> values[] = {{"Func", Index < 4 ? 1 : 0},
                                                     {"Prio", 0},
                                                     {"Phase", 0},
                                                     {"Power", FDefPower},
                                                     {"MaxPower", FDefPower},
                                                     {"MinPower", 0},
                                                     {"PWM_I", 100},
                                                     {"TimeOn", 15},
                                                     {"TimeOff", 15},
                                                     {"Prepend", 0},
                                                     {"EnergyLimit", 0},
                                                     {"FullPower", 0},
                                                     {"Inverted", 0},
                                                     {"Station", 0},
                                                     {"Device", 0}};
    for (const auto& [name, value] : values)
        m.SetRaw(m.OutputItem(name, Index), value);
}
