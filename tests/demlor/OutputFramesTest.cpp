// The output, state, schedule, station and remote-control frames in the real window: what
// they show of their items, their field checks, what they collect, defaults and files.
#include "DeviceMap.h"
#include "Frame.h"
#include "FrmMacEntry.h"
#include "ItemText.h"
#include "MainFormFixture.h"
#include "Widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// SetUp starts and loads the window, so every test body works on a loaded window with no unit
// connected.
class OutputFrames : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        ASSERT_TRUE(Start().IsLoaded());
    }
    TDeviceMap& Map() { return *FForm->DeviceMap(); }
    // A value arriving from the unit: the runtime reports it and the window shows it.
    void FromUnit(const QString& Ident, double Raw) {
        // An unknown ident fails the assertion and returns at once, so no Settle runs for it.
        TPXDataItem* item = Map().ByIdent(Ident);
        ASSERT_NE(item, nullptr) << Ident.toStdString();
        item->SetValue(Raw);
        Settle();
    }
    // Collects the item texts in their order, so whole lists can be compared at once.
    static QStringList Choices(const QComboBox* Chooser) {
        QStringList choices;
        for (int i = 0; i < Chooser->count(); ++i)
            choices << Chooser->itemText(i);
        return choices;
    }
};

TEST_F(OutputFrames, FunctionSelectsItsPanel) {
    const QString frame = QStringLiteral("FrmOutput0");
    auto* output = FForm->findChild<QWidget*>(frame);
    struct TCase {
        double Func;
        const char* Text;
        bool Relay, PwmFields;
    };
    // Func 7 is shown the same as 2, as PWM with the PWM fields. The relay and SSR panels are
    // never visible together; CBInverted goes with the relay and CBFullPower with the other
    // functions.
    const TCase cases[] = {{0, "relay", true, false},
                           {1, "proportional", false, false},
                           {2, "PWM", false, true},
                           {7, "PWM", false, true}};
    for (const TCase& c : cases) {
        FromUnit(QStringLiteral("Func0"), c.Func);
        EXPECT_EQ(In<QComboBox>(frame, "CoBFunc")->currentText(), QLatin1String(c.Text)) << c.Func;
        // isVisibleTo the frame is used because the window itself need not be shown on screen for
        // the check.
        EXPECT_EQ(In<QWidget>(frame, "PNRelay")->isVisibleTo(output), c.Relay) << c.Func;
        EXPECT_EQ(In<QWidget>(frame, "PNSSR")->isVisibleTo(output), !c.Relay) << c.Func;
        EXPECT_EQ(In<QCheckBox>(frame, "CBInverted")->isVisibleTo(output), c.Relay) << c.Func;
        EXPECT_EQ(In<QCheckBox>(frame, "CBFullPower")->isVisibleTo(output), !c.Relay) << c.Func;
        for (const char* name : {"EDMinPower", "EDDelay", "EDPWM_I"})
            EXPECT_EQ(In<QLineEdit>(frame, name)->isVisibleTo(output), c.PwmFields) << c.Func << name;
    }
    // Shown values stay what the unit said; only a choice of the user changes the item.
    EXPECT_EQ(Map().OutputItem("Func", 0)->Value(), 7);
    In<QComboBox>(frame, "CoBFunc")->setCurrentIndex(0);
    EXPECT_EQ(Map().OutputItem("Func", 0)->Value(), 0);
}

TEST_F(OutputFrames, PriorityChoicesFollowTheWirelessModule) {
    auto* builtIn = In<QComboBox>(QStringLiteral("FrmOutput2"), "CoBPrio");
    auto* wireless = In<QComboBox>(QStringLiteral("FrmOutput8"), "CoBPrio");
    // Without ENCPresent, FrmOutput2 offers seven choices while FrmOutput8 offers only "not used".
    // The station group and the switch action are hidden.
    EXPECT_EQ(Choices(builtIn),
              QStringList({"not used", "first", "second", "third", "fourth", "fifth", "sixth"}));
    EXPECT_EQ(Choices(wireless), QStringList({"not used"}));
    EXPECT_FALSE(Find<QGroupBox>("GBStations")->isVisibleTo(FForm.get()));
    EXPECT_FALSE(Find<QAction>("ACSwitchIE")->isVisible());
    // Prio2 is set to 6, which is "sixth" in the list above, before the module appears, so the
    // choice can be checked after the list is rebuilt.
    FromUnit(QStringLiteral("Prio2"), 6);

    // With ENCPresent 1 both lists grow to 13 entries ending in "twelfth" at index 12, and
    // FrmOutput2 keeps showing "sixth".
    FromUnit(QStringLiteral("ENCPresent"), 1);
    EXPECT_EQ(builtIn->count(), 13);
    EXPECT_EQ(wireless->itemText(12), QStringLiteral("twelfth"));
    EXPECT_EQ(builtIn->currentText(), QStringLiteral("sixth"));
    EXPECT_TRUE(Find<QGroupBox>("GBStations")->isVisibleTo(FForm.get()));
    EXPECT_TRUE(Find<QAction>("ACSwitchIE")->isVisible());

    // The switch flips the view and names the other one; losing the module forces built-in.
    auto* wirelessPanel = Find<QWidget>("PNOutWls");
    // Triggering the switch shows PNOutWls, hides PNTimSchInt and renames the action after the
    // built-in view.
    Find<QAction>("ACSwitchIE")->trigger();
    EXPECT_TRUE(wirelessPanel->isVisibleTo(FForm.get()));
    EXPECT_FALSE(Find<QWidget>("PNTimSchInt")->isVisibleTo(FForm.get()));
    EXPECT_EQ(Find<QAction>("ACSwitchIE")->text(), QStringLiteral("Built-in outputs"));
    // When ENCPresent returns to 0 the wireless panel and the switch are hidden and the caption is
    // back to "Wireless outputs". FrmOutput2 still shows "sixth" after its list shrinks.
    FromUnit(QStringLiteral("ENCPresent"), 0);
    EXPECT_FALSE(wirelessPanel->isVisibleTo(FForm.get()));
    EXPECT_FALSE(Find<QAction>("ACSwitchIE")->isVisible());
    EXPECT_EQ(Find<QAction>("ACSwitchIE")->text(), QStringLiteral("Wireless outputs"));
    EXPECT_EQ(builtIn->currentText(), QStringLiteral("sixth"));
}

// The idle pass tints the fields of a used output and takes the tint away again.
TEST_F(OutputFrames, FieldsAreTintedWhileTheOutputIsUsed) {
    const QString frame = QStringLiteral("FrmOutput2");
    auto* power = In<QLineEdit>(frame, "EDPower");
    auto* phase = In<QComboBox>(frame, "CoBPhase");
    // The steps go from unused (0) to used (3, then 1) and back to 0. The tint is read from the
    // "tint" property, not from the palette.
    const std::pair<int, QColor> steps[] = {
        {0, Colours::White}, {3, Colours::InfoBackground}, {1, Colours::InfoBackground}, {0, Colours::White}};
    for (const auto& [prio, tint] : steps) {
        FromUnit(QStringLiteral("Prio2"), prio);
        // The extra IdlePass is where the tint is applied or taken away.
        FForm->IdlePass();
        EXPECT_EQ(power->property("tint").value<QColor>(), tint) << prio;
        EXPECT_EQ(phase->property("tint").value<QColor>(), tint) << prio;
    }
}

TEST_F(OutputFrames, FieldChecksClampOnLeaving) {
    const QString frame = QStringLiteral("FrmOutput0");
    // Func 2 is set first so that the PWM-only fields, such as EDDelay and EDPWM_I, are shown.
    FromUnit(QStringLiteral("Func0"), 2);
    struct TCase {
        const char* Field;
        const char* Typed;
        const char* Shown;
    };
    // Each typed value is clamped when its field is left, and the shown text takes the field's
    // unit and format. For example, "0.01" becomes the lowest "0.04 kW", "25" the highest "20.00
    // kW", and "9000" becomes "7200 s".
    const TCase cases[] = {
        {"EDPower", "0.01", "0.04 kW"},    {"EDPower", "25", "20.00 kW"},
        {"EDTimeOn", "1", "2 s"},          {"EDTimeOn", "9000", "7200 s"},
        {"EDTimeOff", "30000", "28800 s"}, {"EDDelay", "1", "2 s"},
        {"EDPrepend", "12", "11"},         {"EDPWM_I", "0", "1"},
        {"EDPWM_I", "5000", "1000"},
    };
    for (const TCase& c : cases) {
        Type(In<QLineEdit>(frame, c.Field), QString::fromLatin1(c.Typed));
        EXPECT_EQ(In<QLineEdit>(frame, c.Field)->text(), QLatin1String(c.Shown)) << c.Field << " " << c.Typed;
    }
    // Both off-delay fields show the one item.
    EXPECT_EQ(In<QLineEdit>(frame, "EDTimeOff")->text(), QStringLiteral("2 s"));

    // 30 kW connected power is 20 kW; the maximal power follows it down, the minimal the maximal.
    Type(In<QLineEdit>(frame, "EDMaxPower"), QStringLiteral("15"));
    Type(In<QLineEdit>(frame, "EDMinPower"), QStringLiteral("12"));
    Type(In<QLineEdit>(frame, "EDPower"), QStringLiteral("30"));
    EXPECT_EQ(In<QLineEdit>(frame, "EDPower")->text(), QStringLiteral("20.00 kW"));
    Type(In<QLineEdit>(frame, "EDMaxPower"), QStringLiteral("25"));
    EXPECT_EQ(In<QLineEdit>(frame, "EDMaxPower")->text(), QStringLiteral("20.00 kW"));
    Type(In<QLineEdit>(frame, "EDPower"), QStringLiteral("10"));
    EXPECT_EQ(In<QLineEdit>(frame, "EDMaxPower")->text(), QStringLiteral("10.00 kW"));
    EXPECT_EQ(In<QLineEdit>(frame, "EDMinPower")->text(), QStringLiteral("10.00 kW"));
}

TEST_F(OutputFrames, EnergyLimitBelowTheMinimumTurnsTandoraOff) {
    const QString frame = QStringLiteral("FrmOutput1");
    auto* field = In<QLineEdit>(frame, "EDEnergyLimit");
    auto* tandora = In<QCheckBox>(frame, "CBTD");
    FromUnit(QStringLiteral("EnergyLimit1"), 100);
    // A raw value of 100 reads "1.00 kWh", so the field shows the raw value in hundredths.
    EXPECT_EQ(field->text(), QStringLiteral("1.00 kWh"));
    EXPECT_TRUE(field->isEnabled());
    EXPECT_TRUE(tandora->isChecked());

    // Typing 0.30 falls below the limit's minimum, so the field shows 0.00, is disabled and CBTD
    // is unticked.
    Type(field, QStringLiteral("0.30"));
    EXPECT_EQ(field->text(), QStringLiteral("0.00 kWh"));
    EXPECT_FALSE(field->isEnabled());
    EXPECT_FALSE(tandora->isChecked());

    // The same 30 coming from the unit is shown as "0.30 kWh" and does not tick CBTD or enable the
    // field again.
    FromUnit(QStringLiteral("EnergyLimit1"), 30);
    EXPECT_EQ(field->text(), QStringLiteral("0.30 kWh"));
    EXPECT_FALSE(field->isEnabled());
    EXPECT_FALSE(tandora->isChecked());

    // Ticking the box gives the smallest limit; unticking clears limit and full power.
    FromUnit(QStringLiteral("FullPower1"), 1);
    // FullPower1 is set first so that unticking can be seen to clear it. Ticking writes 50, the
    // smallest limit, and enables the field; unticking writes 0 to both items.
    tandora->click();
    EXPECT_EQ(Map().OutputItem("EnergyLimit", 1)->Value(), 50);
    EXPECT_TRUE(field->isEnabled());
    tandora->click();
    EXPECT_EQ(Map().OutputItem("EnergyLimit", 1)->Value(), 0);
    EXPECT_EQ(Map().OutputItem("FullPower", 1)->Value(), 0);
}

TEST_F(OutputFrames, StationDevicesAndChoices) {
    // ENCPresent comes first so the station controls exist. Types 1, 0 and 1 are given for devices
    // 0 to 2 before the count of 3, so the list is built from complete types.
    FromUnit(QStringLiteral("ENCPresent"), 1);
    TPXDataItem* types = Map().ByIdent(QStringLiteral("ENC_dev_types1"));
    const double kinds[] = {1, 0, 1};
    for (int d = 0; d < 3; ++d)
        types->SetValues(d, kinds[d]);
    FromUnit(QStringLiteral("ENC_dev_cnt1"), 3);
    TextToItem(*Map().ByIdent(QStringLiteral("ENC_MAC_name1")), QStringLiteral("Boiler"));
    FromUnit(QStringLiteral("Station9"), 2);
    const QString frame = QStringLiteral("FrmOutput9");
    auto* devices = In<QComboBox>(frame, "CoBDevice");
    // Type 1 is listed as SSR and type 0 as Relay, each numbered within its kind, and the default
    // entry carries the first device's name.
    EXPECT_EQ(Choices(devices), QStringList({"default (SSR 1)", "1 (SSR 1)", "2 (Relay 1)", "3 (SSR 2)"}));
    // Station 2 of the chooser shows the label written into ENC_MAC_name1.
    EXPECT_EQ(In<QComboBox>(frame, "CoBStation")->itemText(2), QStringLiteral("2 (Boiler)"));
    // A new label, from the unit or typed into the station table, reaches the choices.
    TextToItem(*Map().ByIdent(QStringLiteral("ENC_MAC_name1")), QStringLiteral("Heater"));
    // TextToItem does not settle, so Settle is needed before the chooser shows the new label.
    Settle();
    EXPECT_EQ(In<QComboBox>(frame, "CoBStation")->itemText(2), QStringLiteral("2 (Heater)"));
    // Typing into FrmMacEntry1's EDName changes the same station's entry in the chooser.
    Type(In<QLineEdit>(QStringLiteral("FrmMacEntry1"), "EDName"), QStringLiteral("Pool"));
    Settle();
    EXPECT_EQ(In<QComboBox>(frame, "CoBStation")->itemText(2), QStringLiteral("2 (Pool)"));

    // The function may be chosen only for a device the station has.
    auto* function = In<QComboBox>(frame, "CoBFunc");
    // With the types above, device 0 (default) and device 3 enable CoBFunc, while device 2 (type
    // 0) disables it.
    const std::pair<double, bool> devicesCases[] = {{0, true}, {2, false}, {3, true}};
    for (const auto& [device, enabled] : devicesCases) {
        FromUnit(QStringLiteral("Device9"), device);
        EXPECT_EQ(function->isEnabled(), enabled) << device;
    }
    // Without devices the list is the plain numbers.
    FromUnit(QStringLiteral("Station9"), 0);
    EXPECT_EQ(devices->count(), 9);
    EXPECT_EQ(devices->itemText(8), QStringLiteral("8"));
    EXPECT_FALSE(function->isEnabled());
}

TEST_F(OutputFrames, ScheduleFlagsAndCollect) {
    const QString frame = QStringLiteral("FrmTimSch3n1");
    // A flags value of 0x23 shows the enforced mode, CBTSLT unticked and CBTSEnergy ticked.
    FromUnit(QStringLiteral("TSFlags3n1"), 0x23);
    auto* mode = In<QComboBox>(frame, "CoBTSMode");
    EXPECT_EQ(mode->currentText(), QStringLiteral("enforced"));
    EXPECT_FALSE(In<QCheckBox>(frame, "CBTSLT")->isChecked());
    EXPECT_TRUE(In<QCheckBox>(frame, "CBTSEnergy")->isChecked());

    // An invalid time, "25:00" or "x", puts the field back to "8:00" even after "7:05" was
    // accepted, so it does not return to the previous value.
    const std::pair<const char*, const char*> times[] = {{"25:00", "8:00"}, {"7:05", "7:05"}, {"x", "8:00"}};
    for (const auto& [typed, shown] : times) {
        Type(In<QLineEdit>(frame, "EDTSOn"), QString::fromLatin1(typed));
        EXPECT_EQ(In<QLineEdit>(frame, "EDTSOn")->text(), QLatin1String(shown)) << typed;
    }
    // 500 is clamped to "120.00 kWh". After Collect the item holds 12000, the same amount in
    // hundredths.
    Type(In<QLineEdit>(frame, "EDTSEnergy"), QStringLiteral("500"));
    EXPECT_EQ(In<QLineEdit>(frame, "EDTSEnergy")->text(), QStringLiteral("120.00 kWh"));

    mode->setCurrentIndex(1);
    In<QCheckBox>(frame, "CBTSLT")->setChecked(true);
    In<QCheckBox>(frame, "CBTSEnergy")->setChecked(false);
    // Collect writes every control into its item. Mode index 1 with CBTSLT ticked and CBTSEnergy
    // unticked gives 0xFF11.
    FForm->Collect();
    EXPECT_EQ(Map().ByIdent(QStringLiteral("TSFlags3n1"))->Value(), 0xFF11);
    EXPECT_EQ(Map().ByIdent(QStringLiteral("TSEnergy3n1"))->Value(), 12000);

    // The mode tints and colours the schedule; "not used" disables it.
    FForm->IdlePass();
    EXPECT_TRUE(In<QLineEdit>(frame, "EDTSOn")->isEnabled());
    EXPECT_EQ(In<QLineEdit>(frame, "EDTSOn")->palette().color(QPalette::Text), QColor(Qt::red));
    mode->setCurrentIndex(0);
    FForm->IdlePass();
    EXPECT_FALSE(In<QLineEdit>(frame, "EDTSOn")->isEnabled());
}

TEST_F(OutputFrames, StateFrameShowsPowerEnergyAndLamps) {
    const QString frame = QStringLiteral("FrmOutStat4");
    // ActPower 150 reads "1.50 kW" in red. ActEnergy 7200 reads "0.02 kWh", so 3600 raw make 0.01
    // kWh, and 1700, less than that, reads "0.00 kWh" in blue.
    FromUnit(QStringLiteral("ActPower4"), 150);
    FromUnit(QStringLiteral("ActEnergy4"), 7200);
    EXPECT_EQ(In<QLineEdit>(frame, "EDActPower")->text(), QStringLiteral("1.50 kW"));
    EXPECT_EQ(In<QLineEdit>(frame, "EDActPower")->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(In<QLineEdit>(frame, "EDActEnergy")->text(), QStringLiteral("0.02 kWh"));
    FromUnit(QStringLiteral("ActEnergy4"), 1700);
    EXPECT_EQ(In<QLineEdit>(frame, "EDActEnergy")->text(), QStringLiteral("0.00 kWh"));
    EXPECT_EQ(In<QLineEdit>(frame, "EDActEnergy")->palette().color(QPalette::Text), QColor(Qt::blue));

    struct TCase {
        const char* Item;
        const char* Lamp;
        const char* Image;
        const char* Hint;
    };
    // Each status item lights its own lamp with its image and tooltip at 1 and turns it back to
    // LED_OFF at 0; the image is read from the lamp's "image" property.
    const TCase cases[] = {
        {"Active4", "IMNormal", "LED_BLUE", "output is activated by surplus regulation"},
        {"TD4", "IMTD", "LED_PINK", "output is activated by Tandora"},
        {"Enforced4", "IMEnforced", "LED_GREEN", "output is enforced by time schedule"},
        {"Restricted4", "IMRestricted", "LED_RED", "output is restricted by time schedule"}};
    for (const TCase& c : cases) {
        auto* lamp = In<QLabel>(frame, c.Lamp);
        FromUnit(QString::fromLatin1(c.Item), 1);
        EXPECT_EQ(lamp->property("image").toString(), QLatin1String(c.Image)) << c.Item;
        EXPECT_EQ(lamp->toolTip(), QLatin1String(c.Hint)) << c.Item;
        FromUnit(QString::fromLatin1(c.Item), 0);
        EXPECT_EQ(lamp->property("image").toString(), QStringLiteral("LED_OFF")) << c.Item;
    }
}

// Texts from the unit are shown as they are: never markup, never a format.
TEST_F(OutputFrames, UnitTextsArePlain) {
    // The label of output 0 looks like markup and a format. The caption shows it in parentheses
    // after "SSR 1", and both labels use Qt::PlainText, so the tags are not rendered.
    TextToItem(*Map().OutputItem("Name", 0), QStringLiteral("<b>%1%s"));
    Settle();
    auto* caption = In<QLabel>(QStringLiteral("FrmOutStat0"), "LBStat");
    EXPECT_EQ(caption->text(), QStringLiteral("SSR 1 (<b>%1%s)"));
    EXPECT_EQ(caption->textFormat(), Qt::PlainText);
    auto* statistics = In<QLabel>(QStringLiteral("OutDayStats0"), "LBName");
    EXPECT_EQ(statistics->text(), QStringLiteral("<b>%1%s"));
    EXPECT_EQ(statistics->textFormat(), Qt::PlainText);
    // An empty label leaves the caption as the bare "SSR 1", with no parentheses.
    TextToItem(*Map().OutputItem("Name", 0), QString());
    Settle();
    EXPECT_EQ(caption->text(), QStringLiteral("SSR 1"));

    // A typed label is cut to eight characters of the unit's code page in the field itself.
    auto* name = In<QLineEdit>(QStringLiteral("FrmMacEntry0"), "EDName");
    // "€" is not in the code page and becomes "?", and the text is cut to eight characters.
    // Collect then stores exactly what the field shows.
    Type(name, QStringLiteral("Küche€Bad-Ost"));
    EXPECT_EQ(name->text(), QStringLiteral("Küche?Ba"));
    FForm->Collect();
    EXPECT_EQ(ItemToText(*Map().ByIdent(QStringLiteral("ENC_MAC_name0"))), QStringLiteral("Küche?Ba"));
}

TEST_F(OutputFrames, RemoteControlOutput) {
    const QString frame = QStringLiteral("FrmRCOutput2");
    // RCFunc2 9 shows PWM in a disabled chooser. RCActive2 40 reads "40 %" in red, and RCTest2 1
    // labels the button "TEST ON" although the button stays disabled.
    FromUnit(QStringLiteral("RCFunc2"), 9);
    EXPECT_EQ(In<QComboBox>(frame, "CoBFunc")->currentText(), QStringLiteral("PWM"));
    EXPECT_FALSE(In<QComboBox>(frame, "CoBFunc")->isEnabled());
    FromUnit(QStringLiteral("RCActive2"), 40);
    EXPECT_EQ(In<QLineEdit>(frame, "EDActive")->text(), QStringLiteral("40 %"));
    EXPECT_EQ(In<QLineEdit>(frame, "EDActive")->palette().color(QPalette::Text), QColor(Qt::red));
    FromUnit(QStringLiteral("RCTest2"), 1);
    EXPECT_EQ(In<QPushButton>(frame, "BUTest")->text(), QStringLiteral("TEST ON"));
    EXPECT_FALSE(In<QPushButton>(frame, "BUTest")->isEnabled()); // not connected
}

// Every control of the output, schedule and station frames, edited away from its default.
class OutputFilesRoundTrip : public OutputFrames {
protected:
    // Visits only frames named FrmOutput…, FrmTimSch… or FrmMacEntry…, with n counting the visited
    // frames so that neighbouring frames get different values. CBTD is clicked rather than set so
    // that its handler runs, as in the energy-limit test above.
    void EditEverything() {
        int n = 0;
        for (auto* frame : FForm->findChildren<TFrame*>()) {
            const QString name = frame->objectName();
            if (!name.startsWith(QLatin1String("FrmOutput")) &&
                !name.startsWith(QLatin1String("FrmTimSch")) &&
                !name.startsWith(QLatin1String("FrmMacEntry")))
                continue;
            for (auto* chooser : frame->findChildren<QComboBox*>())
                chooser->setCurrentIndex(std::max(0, chooser->count() - 1 - n % 2));
            for (auto* box : frame->findChildren<QCheckBox*>())
                if (box->objectName() != QLatin1String("CBTD"))
                    box->setChecked(true);
                else if (!box->isChecked())
                    box->click();
            for (auto* field : frame->findChildren<QLineEdit*>())
                if (!field->isReadOnly())
                    Type(field, field->objectName() == QLatin1String("EDName") ? QStringLiteral("N%1").arg(n)
                                : field->objectName().startsWith(QLatin1String("EDTSO"))
                                    ? QStringLiteral("%1:%2").arg(n % 24).arg(n % 60, 2, 10, QLatin1Char('0'))
                                    : QString::number(2 + n % 7));
            ++n;
        }
        // The six entries FrmMacEntry0 to 5 get eight-byte addresses that differ only in their
        // last byte r, so entry 5 shows "01 02 03 04 05 06 07 05".
        for (int r = 0; r < 6; ++r)
            FForm->findChild<TFrmMacEntry*>(QStringLiteral("FrmMacEntry%1").arg(r))
                ->SetMAC({1, 2, 3, 4, 5, 6, 7, static_cast<uint8_t>(r)});
    }
    // Settles first so the controls show the items' current values. Keys are "frame/control";
    // choosers hidden within their frame are left out, while check boxes and fields are always
    // taken.
    QMap<QString, QString> Snapshot() {
        Settle();
        QMap<QString, QString> controls;
        for (auto* frame : FForm->findChildren<TFrame*>()) {
            const QString prefix = frame->objectName() + '/';
            // Controls an output does not have (station and device of a built-in one) are left out.
            for (auto* chooser : frame->findChildren<QComboBox*>())
                if (chooser->isVisibleTo(frame))
                    controls[prefix + chooser->objectName()] = chooser->currentText();
            for (auto* box : frame->findChildren<QCheckBox*>())
                controls[prefix + box->objectName()] = box->isChecked() ? "1" : "0";
            for (auto* field : frame->findChildren<QLineEdit*>())
                controls[prefix + field->objectName()] = field->text();
        }
        return controls;
    }
};

TEST_F(OutputFilesRoundTrip, SavedFileGivesTheSameControls) {
    // ENCPresent is set before editing, and again after the restart before Load, so both windows
    // have the same station controls and full choice lists.
    FromUnit(QStringLiteral("ENCPresent"), 1);
    EditEverything();
    const QString file = FHome.path() + "/all.dmr";
    ASSERT_TRUE(FForm->Save(file));
    const QMap<QString, QString> saved = Snapshot();
    EXPECT_TRUE(saved.value("FrmOutput7/EDName").startsWith('N'));
    EXPECT_EQ(saved.value("FrmMacEntry5/EDMac"), QStringLiteral("01 02 03 04 05 06 07 05"));

    // The same FHome is kept, and the file is loaded into a fresh window. Every saved key must
    // show the same text; keys found only after loading are not checked.
    FForm.reset();
    ASSERT_TRUE(Start().IsLoaded());
    FromUnit(QStringLiteral("ENCPresent"), 1);
    ASSERT_TRUE(FForm->Load(file));
    const QMap<QString, QString> loaded = Snapshot();
    for (auto it = saved.cbegin(); it != saved.cend(); ++it)
        EXPECT_EQ(loaded.value(it.key()), it.value()) << it.key().toStdString();
}

TEST_F(OutputFilesRoundTrip, ResetToDefaults) {
    FromUnit(QStringLiteral("ENCPresent"), 1);
    EditEverything();
    // After ACSetDefaults, only the listed controls are compared. Defaults differ between outputs:
    // FrmOutput0 is proportional while FrmOutput4 and FrmOutput9 are relay.
    Find<QAction>("ACSetDefaults")->trigger();
    const QMap<QString, QString> shown = Snapshot();
    const std::pair<const char*, const char*> expected[] = {{"FrmOutput0/CoBFunc", "proportional"},
                                                            {"FrmOutput4/CoBFunc", "relay"},
                                                            {"FrmOutput9/CoBFunc", "relay"},
                                                            {"FrmOutput3/CoBPrio", "not used"},
                                                            {"FrmOutput3/CoBPhase", "L1"},
                                                            {"FrmOutput3/EDPower", "0.50 kW"},
                                                            {"FrmOutput3/EDMaxPower", "0.50 kW"},
                                                            {"FrmOutput3/EDMinPower", "0.00 kW"},
                                                            {"FrmOutput3/EDPWM_I", "100"},
                                                            {"FrmOutput5/EDTimeOn", "15 s"},
                                                            {"FrmOutput5/EDTimeOff", "15 s"},
                                                            {"FrmOutput5/EDPrepend", "0"},
                                                            {"FrmOutput5/EDEnergyLimit", "0.00 kWh"},
                                                            {"FrmOutput5/CBTD", "0"},
                                                            {"FrmOutput2/CBFullPower", "0"},
                                                            {"FrmOutput5/CBInverted", "0"},
                                                            {"FrmOutput5/EDName", ""},
                                                            {"FrmOutput11/CoBStation", "none"},
                                                            {"FrmOutput11/CoBDevice", "default"},
                                                            {"FrmTimSch7n1/EDTSOn", "8:00"},
                                                            {"FrmTimSch7n1/EDTSOff", "16:00"},
                                                            {"FrmTimSch7n1/CoBTSMode", "not used"},
                                                            {"FrmTimSch7n1/CBTSLT", "0"},
                                                            {"FrmTimSch7n1/EDTSEnergy", "5.00 kWh"},
                                                            {"FrmMacEntry2/EDMac", "00 00 00 00 00 00 00 00"},
                                                            {"FrmMacEntry2/EDName", ""},
                                                            {"FrmOutStat3/EDActPower", "0.00 kW"}};
    for (const auto& [control, text] : expected)
        EXPECT_EQ(shown.value(QLatin1String(control)), QString::fromUtf8(text)) << control;
}

} // namespace
