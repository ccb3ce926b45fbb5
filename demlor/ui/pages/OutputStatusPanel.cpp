/*
 * Builds twelve output state frames inside one group box. Indices 0–5 go in the built-in panel and
 * 6–11 in the wireless panel, and only one panel is visible at a time. ShowWirelessView switches
 * the panels, and ShowName forwards a name to the frame with that index.
 */
#include "OutputStatusPanel.h"

#include "FrmOutStat.h"
#include "Widgets.h"

#include <QGroupBox>
#include <QVBoxLayout>

TOutputStatusPanel::TOutputStatusPanel() : TFramePage("PNOutStatPanel") {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = Captions().Group("PNOutStat", "out_stats");
    auto* panels = new QVBoxLayout(box);
    // With half 0 the loop fills frames 0–5 into "PNOutStatInt". With half 1 it fills frames 6–11
    // into "PNOutStatWls".
    for (int half = 0; half < 2; ++half) {
        auto* panel = new QWidget;
        panel->setObjectName(half ? QStringLiteral("PNOutStatWls") : QStringLiteral("PNOutStatInt"));
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(0, 0, 0, 0);
        for (int i = 6 * half; i < 6 * half + 6; ++i)
            column->addWidget(FStates[i] = AddFrame(new TFrmOutStat(i)));
        column->addStretch(1);
        panels->addWidget(panel);
        (half ? PNOutStatWls : PNOutStatInt) = panel;
    }
    // The page starts in the built-in view.
    PNOutStatWls->hide();
    outer->addWidget(box);
}

void TOutputStatusPanel::ShowWirelessView(bool Wireless) {
    PNOutStatInt->setVisible(!Wireless);
    PNOutStatWls->setVisible(Wireless);
}

void TOutputStatusPanel::ShowName(int Index, const QString& Name) {
    // Indices outside 0–11 are ignored.
    if (Index >= 0 && Index < static_cast<int>(FStates.size()))
        FStates[Index]->ShowName(Name);
}
