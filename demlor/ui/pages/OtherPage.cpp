/*
 * Builds the page for the remaining settings: the expert values (delay, production limit, reset
 * type and time, latitude and longitude), the time zone and clock options, and program options
 * such as language, default tab and reset on write. Bindings made in Initialize copy device items
 * into the widgets, and CollectData writes the widgets back, optionally stamping the computer's
 * current date and time into the set-clock items. SetDefaults writes fixed defaults into the
 * items. The reset time is shown from separate hour and minute items, and each part is cached as
 * it arrives.
 */
#include "OtherPage.h"

#include "Conversions.h"
#include "ItemBindings.h"
#include "LanguageKeys.h"
#include "Session.h"
#include "Widgets.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

using namespace Defaults;

namespace {

// Number of time-zone choices; larger values select none.
constexpr int KTimeZones = 26;

// Builds 26 labels: GMT-12 through GMT+12, then GMT+14, with no GMT+13. Offset 0 is written GMT+0,
// and index 13 is GMT+1.
QStringList TimeZoneChoices() {
    QStringList zones;
    for (int offset : {-12, -11, -10, -9})
        zones << QStringLiteral("GMT%1").arg(offset);
    for (int offset = -8; offset <= 12; ++offset)
        zones << (offset < 0 ? QStringLiteral("GMT%1").arg(offset) : QStringLiteral("GMT+%1").arg(offset));
    zones << QStringLiteral("GMT+14");
    return zones;
}

QCheckBox* MakeCheck(const char* Name, const QString& Caption) {
    auto* box = new QCheckBox(Caption);
    box->setObjectName(QString::fromLatin1(Name));
    return box;
}

} // namespace

// The caller supplies the firmware update button. This page only places it at the end of the
// program group and does not connect it.
TOtherPage::TOtherPage(QAbstractButton* FirmwareUpdate) : TPage("TSOther", QStringLiteral("Other settings")) {
    auto* grid = new QGridLayout(this);

    auto* tandora = Captions().Group("GBTandora", "expert_settings");
    auto* form = new QFormLayout(tandora);
    form->addRow(Captions().Label("exp_tddelay"), EDDelayTimeTD = MakeField("EDDelayTimeTD", false));
    form->addRow(Captions().Label("exp_tdlimit"),
                 EDTDProductionLimit = MakeField("EDTDProductionLimit", false));
    form->addRow(Captions().Label("exp_td_resettype"),
                 CoBTDResetType = MakeChooser("CoBTDResetType", {QString(), QString()}));
    form->addRow(Captions().Label("exp_td_resettime"), EDTDResetTime = MakeField("EDTDResetTime", false));
    form->addRow(Captions().Label("geo_latitude"), EDLatitude = MakeField("EDLatitude", false));
    form->addRow(Captions().Label("geo_longitude"), EDLongitude = MakeField("EDLongitude", false));
    grid->addWidget(tandora, 0, 0);

    auto* time = Captions().Group("GBTime", "ose_datetime");
    auto* timeForm = new QFormLayout(time);
    timeForm->addRow(Captions().Label("ose_timezone"),
                     CoBTimeZone = MakeChooser("CoBTimeZone", TimeZoneChoices()));
    // The check boxes start without text, and the Captions().Add calls below give each one its
    // language caption.
    timeForm->addRow(CBUseDST = MakeCheck("CBUseDST", QString()));
    timeForm->addRow(CBTimeSync = MakeCheck("CBTimeSync", QString()));
    timeForm->addRow(CBSyncClient = MakeCheck("CBSyncClient", QString()));
    grid->addWidget(time, 0, 1);

    auto* program = Captions().Group("GBProgram", "ose_sw_settings");
    auto* programForm = new QFormLayout(program);
    programForm->addRow(CBReset = MakeCheck("CBReset", QString()));
    programForm->addRow(Captions().Label("ose_default_tab"),
                        CoBDefaultTab = MakeChooser("CoBDefaultTab", {}));
    programForm->addRow(Captions().Label("ose_language"),
                        CoBLanguage = MakeChooser("CoBLanguage", QStringList(6, QString())));
    programForm->addRow(LBLanguageNote = Captions().Label("ose_langnote"));
    LBLanguageNote->setWordWrap(true);
    programForm->addRow(FirmwareUpdate);
    Captions().Add(CBUseDST, "ose_usedst");
    Captions().Add(CBSyncClient, "ose_syncdate");
    Captions().Add(CBTimeSync, "ose_timesync");
    Captions().Add(CBReset, "ose_reset_on_write");
    Captions().Add([this](const TLanguageTexts& Texts) {
        SetChoiceTexts(CoBLanguage, LanguageChoiceCaptions(Texts));
        SetChoiceTexts(CoBTDResetType, {Texts.Text("exp_tdr_sunrise"), Texts.Text("exp_tdr_fixedtime")});
    });
    grid->addWidget(program, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);

    AddFieldCheck(EDTDProductionLimit, [](const QString& t) {
        return FormatPowerEnergyCheck(t, Units().KW, FDefTDProductionLimitMin, FDefTDProductionLimitMax);
    });
    AddFieldCheck(EDDelayTimeTD, [](const QString& t) {
        return FormatIntegerCheck(t, Units().Seconds, DelayTimeTDMin, DelayTimeTDMax);
    });
    AddFieldCheck(EDLatitude, [](const QString& t) {
        return FormatIntegerCheck(t, Units().Degrees, LatitudeMin, LatitudeMax);
    });
    AddFieldCheck(EDLongitude, [](const QString& t) {
        return FormatIntegerCheck(t, Units().Degrees, LongitudeMin, LongitudeMax);
    });
    AddFieldCheck(EDTDResetTime, [](const QString& t) { return FormatHMCheck(t, FDefTDResetMinutes); });
}

void TOtherPage::Initialize(TPageContext& Context) {
    TPage::Initialize(Context);
    BindItems();
}

void TOtherPage::BindItems() {
    const TDeviceMap& m = Context().Map;
    TItemBindings& b = Context().Bindings;
    // text shows the value with the unit picked by the member pointer, and every call below passes
    // a unit.
    auto text = [](QLineEdit* Field, QString TUnitWords::*Unit) {
        return [Field, Unit](TPXDataItem& Item) { SetText(Field, WithUnit(Item, Units().*Unit)); };
    };
    // check ticks the box for any nonzero item value.
    auto check = [](QCheckBox* Box) {
        return [Box](TPXDataItem& Item) { Box->setChecked(Item.Value() != 0); };
    };
    b.Bind(m.FDItemDelayTimeTD, text(EDDelayTimeTD, &TUnitWords::Seconds));
    b.Bind(m.FDItemTDProductionLimit, text(EDTDProductionLimit, &TUnitWords::KW));
    b.Bind(m.FDItemLatitude, text(EDLatitude, &TUnitWords::Degrees));
    b.Bind(m.FDItemLongitude, text(EDLongitude, &TUnitWords::Degrees));
    // The limit passed to SelectChoice is the reset type chooser's current count, which starts at
    // its two entries.
    b.Bind(m.FDItemTDResetType, [this](TPXDataItem& Item) {
        SelectChoice(CoBTDResetType, Item.Value(), CoBTDResetType->count());
    });
    b.Bind(m.FDItemTimeZone,
           [this](TPXDataItem& Item) { SelectChoice(CoBTimeZone, Item.Value(), KTimeZones); });
    b.Bind(m.FDItemUseDST, check(CBUseDST));
    b.Bind(m.FDItemTimeSync, check(CBTimeSync));
    // The hour and minute arrive as separate items, so each binding caches its part and redraws
    // the field. Example: hour 6 and minute 30 are passed to HM2String as 390 minutes.
    b.Bind(m.FDItemTDResetHour, [this](TPXDataItem& Item) {
        FUnitTDResetHour = static_cast<int>(RoundEven(Item.Value()));
        ShowResetTime();
    });
    b.Bind(m.FDItemTDResetMin, [this](TPXDataItem& Item) {
        FUnitTDResetMin = static_cast<int>(RoundEven(Item.Value()));
        ShowResetTime();
    });
}

// The field keeps its previous text until the hour is below 24 and the minute below 60. For
// example, hour 24 with any minute changes nothing.
void TOtherPage::ShowResetTime() {
    if (FUnitTDResetHour < 24 && FUnitTDResetMin < 60)
        SetText(EDTDResetTime, HM2String(FUnitTDResetHour * 60 + FUnitTDResetMin));
}

void TOtherPage::CollectData() {
    const TDeviceMap& m = Context().Map;
    // A chooser without a selection leaves its item as it is.
    for (const auto& [item, chooser] :
         {std::pair{m.FDItemTDResetType, CoBTDResetType}, std::pair{m.FDItemTimeZone, CoBTimeZone}})
        if (chooser->currentIndex() >= 0)
            m.SetRaw(item, chooser->currentIndex());
    m.SetRaw(m.FDItemTDProductionLimit, static_cast<double>(String2PowerEnergy(EDTDProductionLimit->text())));
    for (const auto& [item, field] :
         {std::pair{m.FDItemDelayTimeTD, EDDelayTimeTD}, std::pair{m.FDItemLatitude, EDLatitude},
          std::pair{m.FDItemLongitude, EDLongitude}})
        m.SetRaw(item, static_cast<double>(String2Integer(field->text())));
    m.SetRaw(m.FDItemTimeSync, CBTimeSync->isChecked() ? 1 : 0);
    m.SetRaw(m.FDItemUseDST, CBUseDST->isChecked() ? 1 : 0);
    // With the sync box ticked, the computer's local date and time at the moment of collection go
    // into the six set-clock items.
    if (CBSyncClient->isChecked()) {
        const QDateTime now = QDateTime::currentDateTime();
        m.SetRaw(m.FDItemSetDay, now.date().day());
        m.SetRaw(m.FDItemSetMonth, now.date().month());
        m.SetRaw(m.FDItemSetYear, now.date().year());
        m.SetRaw(m.FDItemSetHour, now.time().hour());
        m.SetRaw(m.FDItemSetMin, now.time().minute());
        m.SetRaw(m.FDItemSetSec, now.time().second());
    }
    // The text is turned into minutes since midnight and split, so 390 becomes hour 6 and minute
    // 30.
    const int minutes = String2HM(EDTDResetTime->text(), FDefTDResetMinutes);
    m.SetRaw(m.FDItemTDResetHour, minutes / 60);
    m.SetRaw(m.FDItemTDResetMin, minutes % 60);
    // The reset tick goes to the map as a request and is not stored in an item.
    m.SetResetRequest(CBReset->isChecked());
}

void TOtherPage::SetDefaults() {
    const TDeviceMap& m = Context().Map;
    // The delay defaults to 600 seconds, the time zone to index 13 (GMT+1), latitude to 50 and
    // longitude to 15. Time sync starts off and daylight saving starts on.
    const std::pair<TPXDataItem*, double> values[] = {{m.FDItemDelayTimeTD, 600},
                                                      {m.FDItemTDProductionLimit, FDefTDProductionLimit},
                                                      {m.FDItemTimeSync, 0},
                                                      {m.FDItemTimeZone, 13},
                                                      {m.FDItemTDResetType, 0},
                                                      {m.FDItemTDResetHour, FDefTDResetHour},
                                                      {m.FDItemTDResetMin, FDefTDResetMin},
                                                      {m.FDItemLatitude, 50},
                                                      {m.FDItemLongitude, 15},
                                                      {m.FDItemUseDST, 1}};
    for (const auto& [item, value] : values)
        m.SetRaw(item, value);
}

bool TOtherPage::ResetOnWrite() const {
    return CBReset->isChecked();
}

void TOtherPage::SetResetOnWrite(bool Reset) {
    CBReset->setChecked(Reset);
}

// Lists only visible tabs and stores each tab's index as item data, so DefaultTab returns a tab
// index rather than a list position. If Tab is hidden or missing, the first entry is chosen.
// Example: with tabs 0, 2 and 3 visible, Tab 2 selects the second entry, whose data is 2.
void TOtherPage::OfferPages(const QTabWidget& Pages, int Tab) {
    CoBDefaultTab->clear();
    for (int i = 0; i < Pages.count(); ++i)
        if (Pages.isTabVisible(i))
            CoBDefaultTab->addItem(Pages.tabText(i), i);
    const int offered = CoBDefaultTab->findData(Tab);
    CoBDefaultTab->setCurrentIndex(offered >= 0 ? offered : 0);
}

int TOtherPage::DefaultTab() const {
    // With an empty list, currentData is invalid and toInt returns 0.
    return CoBDefaultTab->currentData().toInt();
}

int TOtherPage::LanguageIndex() const {
    // A position among the language chooser's six entries, or -1 only when nothing is selected.
    return CoBLanguage->currentIndex();
}

void TOtherPage::SetLanguageIndex(int Index) {
    CoBLanguage->setCurrentIndex(Index);
}
