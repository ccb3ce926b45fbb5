/*
 * Edits one time schedule of one output: start and stop time, a mode chooser, two option boxes and
 * an energy limit. FindItems builds each item's name from a base name plus the output and schedule
 * numbers. ItemUpdate unpacks the items into the fields, and CollectData packs the fields back,
 * with the mode, both options and a fixed high byte sharing one flags item. IdleUpdate enables and
 * colours the fields by the chosen mode, remembering the last mode applied so it repaints only on
 * a change.
 */
#include "FrmTimSch.h"

#include "Conversions.h"
#include "DeviceMap.h"
#include "FrameWidgets.h"
#include "LanguageKeys.h"
#include "Widgets.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

using namespace Defaults;

namespace {

// Start and stop defaults, used both by SetDefaults and by the field checks.
constexpr int KDefaultOn = 480, KDefaultOff = 960;
constexpr int KModeUnused = 0, KModeRestricted = 1, KModeEnforced = 2;
// Flags layout: mode in the low four bits, 16 for the low-tariff option, 32 for the energy option,
// and 0xFF00 added on every write.
constexpr uint32_t KFlagLT = 16, KFlagEnergy = 32, KFlagsAlwaysSet = 0xFF00;

} // namespace

TFrmTimSch::TFrmTimSch(int Output, int Schedule)
    : TFrame(QStringLiteral("FrmTimSch%1n%2").arg(Output).arg(Schedule)), FOutput(Output),
      FSchedule(Schedule) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    grid->addWidget(CoBTSMode = MakeChooser("CoBTSMode", {}), 0, 0, 1, 2);
    grid->addWidget(LBTSOn = MakeCaption("LBTSOn"), 1, 0);
    grid->addWidget(EDTSOn = MakeField("EDTSOn", false), 1, 1);
    grid->addWidget(LBTSOff = MakeCaption("LBTSOff"), 2, 0);
    grid->addWidget(EDTSOff = MakeField("EDTSOff", false), 2, 1);
    grid->addWidget(CBTSLT = MakeCheckBox("CBTSLT"), 3, 0, 1, 2);
    grid->addWidget(CBTSEnergy = MakeCheckBox("CBTSEnergy"), 4, 0, 1, 2);
    grid->addWidget(LBTSEnergy = MakeCaption("LBTSEnergy"), 5, 0);
    grid->addWidget(EDTSEnergy = MakeField("EDTSEnergy", false), 5, 1);
    // Wide enough for a "00:00" time plus some padding.
    for (QLineEdit* field : {EDTSOn, EDTSOff})
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 16);
    AddFieldCheck(EDTSOn, [](const QString& t) { return FormatHMCheck(t, KDefaultOn); });
    AddFieldCheck(EDTSOff, [](const QString& t) { return FormatHMCheck(t, KDefaultOff); });
    AddFieldCheck(EDTSEnergy, [](const QString& t) {
        return FormatPowerEnergyCheck(t, Units().KWh, FDefMinEnergy, FDefMaxEnergy);
    });
    Localize(TLanguageTexts{});
}

std::vector<TPXDataItem*> TFrmTimSch::FindItems(const TDeviceMap& Map) {
    // For example output 2, schedule 3 gives "TSOnTime2n3".
    auto item = [&](const char* Name) {
        return Map.ByIdent(QStringLiteral("%1%2n%3").arg(QLatin1String(Name)).arg(FOutput).arg(FSchedule));
    };
    FDItemOn = item("TSOnTime");
    FDItemOff = item("TSOffTime");
    FDItemFlags = item("TSFlags");
    FDItemEnergy = item("TSEnergy");
    return {FDItemOn, FDItemOff, FDItemFlags, FDItemEnergy};
}

bool TFrmTimSch::ItemUpdate(TPXDataItem& Item) {
    if (&Item == FDItemOn)
        SetText(EDTSOn, HM2String(Item.Value()));
    else if (&Item == FDItemOff)
        SetText(EDTSOff, HM2String(Item.Value()));
    else if (&Item == FDItemFlags) {
        // Negative values are clamped to 0 before the bit tests. For example 0xFF22 selects mode 2
        // (enforced), leaves the low-tariff box clear and checks the energy box.
        const auto flags = static_cast<uint64_t>(std::max<int64_t>(0, RoundEven(Item.Value())));
        SelectClamped(CoBTSMode, static_cast<double>(flags & 15));
        CBTSLT->setChecked(flags & KFlagLT);
        CBTSEnergy->setChecked(flags & KFlagEnergy);
    } else if (&Item == FDItemEnergy)
        SetText(EDTSEnergy, WithUnit(Item, Units().KWh));
    else
        return false;
    return true;
}

void TFrmTimSch::IdleUpdate(const TIdleState&) {
    // The look follows the mode: applied when the mode changes, not on every pass.
    const int mode = CoBTSMode->currentIndex();
    const QColor text = mode == KModeRestricted ? Colours::Red
                        : mode == KModeEnforced ? Colours::Green
                                                : palette().color(QPalette::WindowText);
    // FFieldsMode starts at -2, so the first pass always applies the look.
    if (mode != FFieldsMode) {
        FFieldsMode = mode;
        const bool used = mode > KModeUnused;
        for (QWidget* w : std::initializer_list<QWidget*>{EDTSOn, EDTSOff, CBTSLT, CBTSEnergy, EDTSEnergy})
            w->setEnabled(used);
        for (QLineEdit* field : {EDTSOn, EDTSOff, EDTSEnergy}) {
            SetTint(field, used ? Colours::InfoBackground : Colours::White);
            SetTextColour(field, text);
        }
    }
    // Not while its list is open.
    if (mode != FChooserMode && !CoBTSMode->view()->isVisible()) {
        // Recorded only once applied, so a mode change made while the list is open is coloured on
        // a later pass after it closes.
        FChooserMode = mode;
        SetTextColour(CoBTSMode, text);
    }
}

void TFrmTimSch::CollectData() {
    const TDeviceMap& m = Map();
    m.SetRaw(FDItemOn, String2HM(EDTSOn->text(), static_cast<int>(RoundEven(FDItemOn->Value()))));
    m.SetRaw(FDItemOff, String2HM(EDTSOff->text(), static_cast<int>(RoundEven(FDItemOff->Value()))));
    // currentIndex() is -1 with nothing selected, hence the clamp to 0. For example restricted
    // plus low tariff gives 1 + 16 + 0xFF00 = 0xFF11.
    const uint32_t flags = static_cast<uint32_t>(std::max(0, CoBTSMode->currentIndex())) +
                           (CBTSLT->isChecked() ? KFlagLT : 0) + (CBTSEnergy->isChecked() ? KFlagEnergy : 0) +
                           KFlagsAlwaysSet;
    m.SetRaw(FDItemFlags, flags);
    m.SetRaw(FDItemEnergy, static_cast<double>(String2PowerEnergy(EDTSEnergy->text())));
}

void TFrmTimSch::SetDefaults() {
    const TDeviceMap& m = Map();
    m.SetRaw(FDItemOn, KDefaultOn);
    m.SetRaw(FDItemOff, KDefaultOff);
    // Mode unused with no options, and without the 0xFF00 bits that CollectData always adds.
    m.SetRaw(FDItemFlags, 0);
    // Default energy limit, written as a raw value.
    m.SetRaw(FDItemEnergy, 500);
}

void TFrmTimSch::Localize(const TLanguageTexts& Texts) {
    SetChoices(CoBTSMode, {Texts.Text("time_mode_unused"), Texts.Text("time_mode_restricted"),
                           Texts.Text("time_mode_enforced")});
    LBTSOn->setText(Texts.Text("time_start"));
    LBTSOff->setText(Texts.Text("time_stop"));
    CBTSLT->setText(Texts.Text("time_opt_lt"));
    CBTSEnergy->setText(Texts.Text("time_opt_energy"));
    LBTSEnergy->setText(Texts.Text("time_energy"));
}
