/*
 * Builds the schedule page. Each output gets one column holding its two schedule frames, 0 and 1.
 * Outputs 0–5 go in the built-in panel and 6–11 in the wireless panel, and ShowWirelessView shows
 * only one of the two panels.
 */
#include "SchedulesPage.h"

#include "FrameWidgets.h"
#include "FrmTimSch.h"
#include "LanguageKeys.h"

#include <QLabel>
#include <QVBoxLayout>

TSchedulesPage::TSchedulesPage() : TFramePage("TSTimeSchedules", QStringLiteral("Time schedules")) {
    auto* layout = new QVBoxLayout(this);
    for (int half = 0; half < 2; ++half) {
        std::vector<std::vector<QWidget*>> columns;
        for (int o = 6 * half; o < 6 * half + 6; ++o)
            columns.push_back({AddFrame(new TFrmTimSch(o, 0)), AddFrame(new TFrmTimSch(o, 1))});
        const TColumnsPanel panel =
            MakeColumnsPanel(half ? "PNTimSchWls" : "PNTimSchInt", "FrmLabelT%d", 6 * half, columns);
        NameColumns(Captions(), panel, 6 * half);
        (half ? PNTimSchWls : PNTimSchInt) = panel.Panel;
        layout->addWidget(panel.Panel);
    }
    // The built-in panel is shown first.
    PNTimSchWls->hide();
    layout->addStretch(1);
}

void TSchedulesPage::ShowWirelessView(bool Wireless) {
    PNTimSchInt->setVisible(!Wireless);
    PNTimSchWls->setVisible(Wireless);
}
