/*
 * Shows the unit's error word as a column of lamps, each with a caption beside it. The constructor
 * lays out the lamp and caption pairs, and Initialize binds the errors item so that ShowErrors
 * repaints every lamp when the word changes.
 */
#include "ErrorPanel.h"

#include "ItemBindings.h"
#include "Session.h"
#include "Widgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

TErrorPanel::TErrorPanel() : TPage("PNErrorsPanel") {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = Captions().Group("PNErrors", "errors");
    outer->addWidget(box);
    auto* grid = new QGridLayout(box);
    // Each entry pairs the member that receives the lamp with the lamp's object name and its
    // caption key, and the entries' order is the row order.
    const std::pair<QLabel**, std::pair<const char*, const char*>> lamps[] = {
        {&IMErrL1, {"IMErrL1", "err_l1"}},           {&IMInfLowTarif, {"IMInfLowTarif", "inf_lowtariff"}},
        {&IMInfTandora, {"IMInfTandora", "inf_td"}}, {&IMInfTestOutputs, {"IMInfTestOutputs", "inf_test"}},
        {&IMInfIsDST, {"IMInfIsDST", "inf_dst"}},
    };
    int row = 0;
    for (const auto& [field, names] : lamps) {
        *field = MakeLamp(names.first);
        grid->addWidget(*field, row, 0);
        grid->addWidget(Captions().Label(names.second), row++, 1);
    }
    grid->setColumnStretch(1, 1);
}

void TErrorPanel::Initialize(TPageContext& Context) {
    TPage::Initialize(Context);
    Context.Bindings.Bind(Context.Map.FDItemErrors, [this](TPXDataItem& Item) { ShowErrors(Item); });
}

void TErrorPanel::SetDefaults() {
    Context().Map.SetRaw(Context().Map.FDItemErrors, 0);
}

void TErrorPanel::ShowErrors(TPXDataItem& Item) {
    const auto bits = static_cast<uint32_t>(Item.ValueAsInt());
    // Bit 0 is the only error shown, and bits 16 to 19 are information flags. Example: a word of
    // 0x30000 sets bits 0x10000 and 0x20000, so IMInfLowTarif and IMInfTandora turn red and the
    // other three lamps turn off.
    const std::pair<QLabel*, uint32_t> lamps[] = {{IMErrL1, 0x1},
                                                  {IMInfLowTarif, 0x10000},
                                                  {IMInfTandora, 0x20000},
                                                  {IMInfTestOutputs, 0x40000},
                                                  {IMInfIsDST, 0x80000}};
    for (const auto& [lamp, bit] : lamps)
        SetLamp(lamp, (bits & bit) ? "LED_RED" : "LED_OFF");
}
