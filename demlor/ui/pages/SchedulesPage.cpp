#include "SchedulesPage.h"

#include "ItemText.h"
#include "Session.h"
#include "Widgets.h"

#include <QGroupBox>
#include <QVBoxLayout>

using namespace Defaults;

TSchedulesPage::TSchedulesPage() : TPage("TSTimeSchedules", QStringLiteral("Time schedules")) {
    new QVBoxLayout(this);
}

void TSchedulesPage::SetDefaults() {
    const TDeviceMap& m = Context().Map;
    const std::pair<const char*, double> values[] = {
        {"TSOnTime", 480}, {"TSOffTime", 960}, {"TSFlags", 0}, {"TSEnergy", 500}};
    for (int o = 0; o < KOutputCount; ++o)
        for (int t = 0; t < 2; ++t)
            for (const auto& [name, value] : values)
                m.SetRaw(m.ByIdent(QStringLiteral("%1%2n%3").arg(name).arg(o).arg(t)), value);
}
