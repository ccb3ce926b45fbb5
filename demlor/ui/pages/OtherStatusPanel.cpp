/*
 * Shows the unit's and the computer's date and time, the Tandora and sunrise times, and the
 * firmware type, version and serial number in a form of fields. Initialize binds device items to
 * the fields. The date, time and sunrise parts are kept in int members, and the combined text is
 * rebuilt from all stored parts whenever one part arrives. The computer's clock is driven by a
 * single-shot timer that ShowClientClock re-arms on every tick. SetDefaults writes raw values into
 * the device map rather than touching the fields.
 */
#include "OtherStatusPanel.h"

#include "Conversions.h"
#include "ItemBindings.h"
#include "ItemText.h"
#include "LanguageKeys.h"
#include "Session.h"
#include "Widgets.h"

#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

TOtherStatusPanel::TOtherStatusPanel() : TPage("PNOthersPanel") {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = Captions().Group("PNOthers", "other_stats");
    outer->addWidget(box);
    auto* form = new QFormLayout(box);
    form->addRow(Captions().Label("os_datereg"), EDDateReg = MakeField("EDDateReg", true));
    form->addRow(Captions().Label("os_timereg"), EDTimeReg = MakeField("EDTimeReg", true));
    form->addRow(Captions().Label("os_dateclient"), EDDateClient = MakeField("EDDateClient", true));
    form->addRow(Captions().Label("os_timeclient"), EDTimeClient = MakeField("EDTimeClient", true));
    form->addRow(Captions().Label("os_tdtime"), EDTimeTD = MakeField("EDTimeTD", true));
    form->addRow(Captions().Label("os_sunrise"), EDSunrise = MakeField("EDSunrise", true));
    form->addRow(Captions().Label("os_fwtype"), EDFWType = MakeField("EDFWType", true));
    form->addRow(Captions().Label("ose_firmwareversion"), EDFWVersion = MakeField("EDFWVersion", true));
    form->addRow(Captions().Label("serial_number"), EDSN = MakeField("EDSN", true));
    // The timer is single-shot because ShowClientClock starts it again with a fresh delay each
    // time. That keeps each tick lined up with the next whole second instead of drifting.
    FClock.setSingleShot(true);
    FClock.setTimerType(Qt::PreciseTimer);
    connect(&FClock, &QTimer::timeout, this, &TOtherStatusPanel::ShowClientClock);
    // The first call fills the computer's date and time at once and arms the timer.
    ShowClientClock();
}

void TOtherStatusPanel::Initialize(TPageContext& Context) {
    TPage::Initialize(Context);
    const TDeviceMap& m = Context.Map;
    TItemBindings& b = Context.Bindings;
    // store builds a callback that writes the item's value, rounded with RoundEven, into the given
    // int member. The reference stays valid because the fields are members of this panel.
    auto store = [](int& Field) {
        return [&Field](TPXDataItem& Item) { Field = static_cast<int>(RoundEven(Item.Value())); };
    };
    for (const auto& [item, field] :
         {std::pair{m.FDItemDay, &FUnitDay}, std::pair{m.FDItemMonth, &FUnitMonth},
          std::pair{m.FDItemYear, &FUnitYear}}) {
        // Each date item gets two callbacks. One stores its own part. The other rebuilds the whole
        // date from all three stored parts.
        b.Bind(item, store(*field));
        b.Bind(item, [this](TPXDataItem&) { ShowUnitDate(); });
    }
    for (const auto& [item, field] : {std::pair{m.FDItemHour, &FUnitHour}, std::pair{m.FDItemMin, &FUnitMin},
                                      std::pair{m.FDItemSec, &FUnitSec}}) {
        b.Bind(item, store(*field));
        b.Bind(item, [this](TPXDataItem&) { ShowUnitTime(); });
    }
    for (const auto& [item, field] : {std::pair{m.FDItemSunriseHour, &FUnitSunriseHour},
                                      std::pair{m.FDItemSunriseMin, &FUnitSunriseMin}}) {
        b.Bind(item, store(*field));
        b.Bind(item, [this](TPXDataItem&) { ShowSunrise(); });
    }
    b.Bind(m.FDItemTimeTD, [this](TPXDataItem& Item) { SetText(EDTimeTD, WithUnit(Item, Units().Seconds)); });
    b.Bind(m.FDItemFWType,
           [this](TPXDataItem& Item) { SetText(EDFWType, QString::fromStdString(Item.ValueAsText())); });
    b.Bind(m.FDItemFWVersion, [this](TPXDataItem& Item) { SetText(EDFWVersion, FirmwareVersionText(Item)); });
    b.Bind(m.FDItemSN,
           [this](TPXDataItem& Item) { SetText(EDSN, QString::fromStdString(Item.ValueAsText())); });
}

void TOtherStatusPanel::SetDefaults() {
    const TDeviceMap& m = Context().Map;
    for (TPXDataItem* item :
         {m.FDItemTimeTD, m.FDItemSunriseHour, m.FDItemSunriseMin, m.FDItemHour, m.FDItemMin, m.FDItemSec})
        m.SetRaw(item, 0);
    // Day and month 1 with year 2000 give a valid QDate. With zeros there, ShowUnitDate would
    // never draw.
    m.SetRaw(m.FDItemDay, 1);
    m.SetRaw(m.FDItemMonth, 1);
    m.SetRaw(m.FDItemYear, 2000);
    m.FDItemFWVersion->SetValueAsText("10");
}

void TOtherStatusPanel::ShowUnitDate() {
    // A date with a zero or out-of-range part is invalid, such as day 0 before the first day item
    // arrives. In that case the field keeps its previous text.
    const QDate date(FUnitYear, FUnitMonth, FUnitDay);
    if (date.isValid())
        SetText(EDDateReg, QLocale().toString(date, QLocale::ShortFormat));
}

void TOtherStatusPanel::ShowUnitTime() {
    const QTime time(FUnitHour, FUnitMin, FUnitSec);
    if (time.isValid())
        SetText(EDTimeReg, TimeText(time));
}

void TOtherStatusPanel::ShowSunrise() {
    // Only upper bounds are checked. For example, hour 6 and minute 45 are passed to HM2String as
    // 6 * 60 + 45 = 405 minutes.
    if (FUnitSunriseHour < 24 && FUnitSunriseMin < 60)
        SetText(EDSunrise, HM2String(FUnitSunriseHour * 60 + FUnitSunriseMin));
}

void TOtherStatusPanel::ShowClientClock() {
    const QDateTime now = QDateTime::currentDateTime();
    SetText(EDDateClient, QLocale().toString(now.date(), QLocale::ShortFormat));
    SetText(EDTimeClient, TimeText(now.time()));
    // The next tick is due at the next whole second. At 250 ms past a second, the timer is set to
    // 1000 - 250 = 750 ms.
    FClock.start(1000 - now.time().msec());
}
