#include "OutputStatusPanel.h"

#include "ItemText.h"
#include "Session.h"
#include "Widgets.h"

#include <QGroupBox>
#include <QVBoxLayout>

using namespace Defaults;

TOutputStatusPanel::TOutputStatusPanel() : TPage("PNOutStatPanel") {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = MakeGroup("PNOutStat", QStringLiteral("Output status:"));
    new QVBoxLayout(box);
    outer->addWidget(box);
}

void TOutputStatusPanel::SetDefaults() {
    const TDeviceMap& m = Context().Map;
    for (int i = 0; i < KOutputCount; ++i)
        for (const char* name : {"ActPower", "ActEnergy", "Active", "TD", "Enforced", "Restricted"})
            m.SetRaw(m.OutputItem(name, i), 0);
}
