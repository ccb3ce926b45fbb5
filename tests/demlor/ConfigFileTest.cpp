/*
 * Exercises the main window's configuration files end to end: saving every identified device-map
 * item as one XML element under ferrino_settings, then loading files back. Loading matches names
 * regardless of case, clamps numbers to item limits and reports unreadable text. It refuses
 * foreign roots and non-regular files and reports cut files, and a file named on the command line
 * loads at start. Further tests cover SetDefaults and Collect, which move values between the items
 * and the window's controls. Each test starts the window through MainFormFixture, calls Settle
 * after items change so the controls catch up, and checks messages with Shown.
 */
#include "ItemText.h"
#include "MainFormFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QXmlStreamReader>
#include <sys/stat.h>

namespace {

using ConfigFile = MainFormFixture;

// Gives every identified item a value of its own, different from the defaults.
void FillItems(TDeviceMap& Map) {
    // n counts identified items only, so each gets a distinct value. Single values alternate
    // between 1 and 2 + n % 90 (the third item gets 5), text items get a string with characters
    // XML must escape, and arrays get (n + i) % 200 per element.
    int n = 0;
    for (const auto& entry : Map.Items()) {
        if (entry.Ident.isEmpty())
            continue;
        TPXDataItem& item = *entry.Item;
        ++n;
        if (item.Count() < 2)
            Map.SetRaw(&item, n % 2 == 0 ? 1 : 2 + n % 90); // inside the item's limits, as collected
        else if (item.Format() == pxdfAscii)
            TextToItem(item, QStringLiteral("N%1&<x>").arg(n % 100));
        else
            for (int32_t i = 0; i < item.Count(); ++i)
                item.SetValuesAsInt(i, (n + i) % 200);
    }
}

TEST_F(ConfigFile, EveryIdentifiedItemRoundTrips) {
    TMainForm& form = Start();
    ASSERT_TRUE(form.IsLoaded());
    FillItems(*form.DeviceMap());
    Settle(); // the controls follow the items
    const QString first = FHome.path() + "/first.dmr";
    const QString second = FHome.path() + "/second.dmr";
    ASSERT_TRUE(form.Save(first));
    EXPECT_TRUE(Shown(QStringLiteral("Configuration file has been saved.")));

    const QByteArray saved = ReadFile(first);
    EXPECT_TRUE(
        saved.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ferrino_settings>\r\n"));
    // 861 is the device map's 868 items less the 7 without an ident, as counted in the device-map
    // test.
    EXPECT_EQ(saved.count("</"), 861 + 1); // one element per identified item, and the root
    EXPECT_TRUE(saved.contains("&amp;&lt;x&gt;"));

    // Defaults are set in between so the load has to restore every value. The second save must
    // equal the first byte for byte, so load and save lose nothing for these values.
    form.SetDefaults();
    Settle();
    ASSERT_TRUE(form.Load(first));
    EXPECT_TRUE(Shown(QStringLiteral("Configuration file has been loaded.")));
    Settle();
    ASSERT_TRUE(form.Save(second));
    EXPECT_EQ(ReadFile(second), saved);
}

TEST_F(ConfigFile, MixedCaseNamesAreFoundAndUnknownOnesIgnored) {
    TMainForm& form = Start();
    ASSERT_TRUE(form.IsLoaded());
    const QString name = FHome.path() + "/mixed.dmr";
    WriteFile(name, "<FERRINO_SETTINGS><PowerOffset>-1.25</PowerOffset><Name0>ABCDEFGHIJ</Name0>"
                    "<Unknown>5</Unknown><PhaseCheck>1.2.3</PhaseCheck></FERRINO_SETTINGS>");
    // Element names differ in case from the idents, and the unknown element is skipped. The
    // ten-character name is cut to Name0's eight characters, and the dotted list "1.2.3" fills the
    // array in order, so element 2 becomes 3.
    ASSERT_TRUE(form.Load(name));
    TDeviceMap& map = *form.DeviceMap();
    // PowerOffset has multiplier 0.01, so -1.25 is stored raw as -125.
    EXPECT_EQ(map.FDItemPowerOffset->ValueAsInt(), -125);
    EXPECT_EQ(ItemToText(*map.OutputItem("Name", 0)), QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(map.FDItemPhaseCheck->ValuesAsInt(2), 3);
    Settle();
    EXPECT_EQ(Find<QLineEdit>("EDPowerOffset")->text().remove(' '), QStringLiteral("-1.25kW"));
}

TEST_F(ConfigFile, WrongRootIsRefused) {
    TMainForm& form = Start();
    ASSERT_TRUE(form.IsLoaded());
    const QString name = FHome.path() + "/other.dmr";
    WriteFile(name, "<demlor_settings><PowerOffset>5</PowerOffset></demlor_settings>");
    const int64_t before = form.DeviceMap()->FDItemPowerOffset->ValueAsInt();
    // The root name decides acceptance: with a different root nothing loads, and PowerOffset keeps
    // its earlier value.
    EXPECT_FALSE(form.Load(name));
    EXPECT_TRUE(Shown(QStringLiteral("File doesn't contain a valid data configuration.")));
    EXPECT_EQ(form.DeviceMap()->FDItemPowerOffset->ValueAsInt(), before);
}

// A file cut off loads what it holds and says where it ends, instead of the success message; a
// file that is no regular file changes nothing.
TEST_F(ConfigFile, CutAndUnreadableFilesSaySo) {
    TMainForm& form = Start();
    ASSERT_TRUE(form.IsLoaded());
    TDeviceMap& map = *form.DeviceMap();
    const int64_t delay = map.FDItemDelayTimeTD->ValueAsInt();
    const QString name = FHome.path() + "/cut.dmr";
    WriteFile(name, "<ferrino_settings>\r\n  <PowerOffset>-1.25</PowerOffset>\r\n  <DelayTi");
    ASSERT_TRUE(form.Load(name));
    EXPECT_EQ(map.FDItemPowerOffset->ValueAsInt(), -125);
    EXPECT_EQ(map.FDItemDelayTimeTD->ValueAsInt(), delay);
    EXPECT_TRUE(Shown(QStringLiteral("The file ends early (line 3); the values after it were not loaded.")));
    EXPECT_FALSE(Shown(QStringLiteral("Configuration file has been loaded.")));

    FMessages.clear();
    const QString fifo = FHome.path() + "/fifo.dmr";
    // A FIFO exists but is not a regular file. Load refuses it by path, and PowerOffset keeps the
    // -125 loaded before.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    EXPECT_FALSE(form.Load(fifo));
    EXPECT_TRUE(Shown(QStringLiteral("The file %1 was not read: it is not a regular file.").arg(fifo)));
    EXPECT_EQ(map.FDItemPowerOffset->ValueAsInt(), -125);
}

TEST_F(ConfigFile, CommandLineFileIsLoadedBeforeTheWindowShows) {
    const QString name = FHome.path() + "/start.dmr";
    WriteFile(name, "<ferrino_settings><DelayTimeTD>1234</DelayTimeTD></ferrino_settings>");
    TMainForm& form = Start({name});
    ASSERT_TRUE(form.IsLoaded());
    EXPECT_EQ(form.DeviceMap()->FDItemDelayTimeTD->ValueAsInt(), 1234);
    // Tearing down and setting up again gives a fresh window, so the absent file's start is judged
    // on its own messages alone.
    MainFormFixture::TearDown();
    MainFormFixture::SetUp();
    FMessages.clear();
    TMainForm& other = Start({FHome.path() + "/absent.dmr"});
    ASSERT_TRUE(other.IsLoaded());
    EXPECT_FALSE(Shown(QStringLiteral("Configuration file has been loaded.")));
}

TEST_F(ConfigFile, DefaultsAndCollect) {
    TMainForm& form = Start();
    ASSERT_TRUE(form.IsLoaded());
    TDeviceMap& map = *form.DeviceMap();
    form.SetDefaults();
    Settle();
    // Defaults in raw units: -10 is -0.10 kW at multiplier 0.01, and time zone 13 shows as GMT+1
    // in the chooser.
    EXPECT_EQ(map.FDItemPowerOffset->ValueAsInt(), -10);
    EXPECT_EQ(map.FDItemTimeZone->ValueAsInt(), 13);
    EXPECT_EQ(map.OutputItem("Func", 3)->ValueAsInt(), 1);
    EXPECT_EQ(map.OutputItem("Func", 4)->ValueAsInt(), 0);
    EXPECT_EQ(map.ByIdent(QStringLiteral("TSEnergy5n1"))->ValueAsInt(), 500);
    EXPECT_EQ(Find<QComboBox>("CoBTimeZone")->currentText(), QStringLiteral("GMT+1"));

    auto* offset = Find<QLineEdit>("EDPowerOffset");
    offset->setText(QStringLiteral("99 kW"));
    // setText alone does not emit editingFinished, so it is emitted by hand. The field check then
    // clamps 99 kW to the upper limit, raw 1000, shown as 10.00 kW.
    emit offset->editingFinished();
    EXPECT_EQ(offset->text(), QStringLiteral("10.00 kW"));
    Find<QLineEdit>("EDDesc")->setText(QStringLiteral("Garage"));
    form.Collect();
    EXPECT_EQ(map.FDItemPowerOffset->ValueAsInt(), 1000);
    EXPECT_EQ(ItemToText(*map.FDItemDesc), QStringLiteral("Garage"));

    // A raw zone the chooser has no entry for leaves it with no selection.
    map.FDItemTimeZone->SetValue(30);
    Settle();
    EXPECT_EQ(Find<QComboBox>("CoBTimeZone")->currentIndex(), -1);
}

// A display string never puts a character into a file that XML forbids (the unit's type is a
// zero byte until a unit has been read).
TEST_F(ConfigFile, SavedFilesAreWellFormedXml) {
    TMainForm& form = Start();
    ASSERT_TRUE(form.IsLoaded());
    TDeviceMap& map = *form.DeviceMap();
    const QString name = FHome.path() + "/plain.dmr";
    // Saves, then checks that the file holds no zero byte and that QXmlStreamReader reads it to
    // the end without error; When names the stage in failures.
    auto wellFormed = [&](const char* When) {
        ASSERT_TRUE(form.Save(name)) << When;
        const QByteArray saved = ReadFile(name);
        EXPECT_FALSE(saved.contains('\0')) << When;
        QXmlStreamReader reader(saved);
        while (!reader.atEnd())
            reader.readNext();
        EXPECT_FALSE(reader.hasError()) << When << ": " << reader.errorString().toStdString();
    };
    wellFormed("after start-up");
    form.SetDefaults();
    wellFormed("after defaults");
    // Element 1 set to 0 and element 2 set to 1 put control characters into the name after 'A',
    // and the saved file must still be well-formed.
    map.OutputItem("Name", 0)->SetValuesAsInt(1, 0);
    map.OutputItem("Name", 0)->SetValuesAsInt(0, 'A');
    map.OutputItem("Name", 0)->SetValuesAsInt(2, 1);
    wellFormed("with control characters in a name");
}

TEST_F(ConfigFile, TextsWithBlanksRoundTrip) {
    TMainForm& form = Start();
    ASSERT_TRUE(form.IsLoaded());
    TDeviceMap& map = *form.DeviceMap();
    const QString name = FHome.path() + "/blanks.dmr";
    const QString desc = QStringLiteral(" Boiler\t\tX"); // trailing blanks are the field's padding
    TextToItem(*map.FDItemDesc, desc);
    ASSERT_EQ(ItemToText(*map.FDItemDesc), desc);
    ASSERT_TRUE(form.Save(name));
    form.SetDefaults();
    ASSERT_TRUE(form.Load(name));
    // The leading blank and the inner tabs survive a save, defaults and a load unchanged.
    EXPECT_EQ(ItemToText(*map.FDItemDesc), desc);
}

// Numbers from a file reach an item only inside the limits of its field, or of its type.
TEST_F(ConfigFile, LoadedNumbersAreClampedToTheItemLimits) {
    TMainForm& form = Start();
    ASSERT_TRUE(form.IsLoaded());
    // Each case writes one element and loads it; Raw is the stored integer. PowerOffset's -1e300
    // stops at -8000, the comma in "-0,25" reads as a decimal point (-25 raw), and DelayTimeTD's 5
    // rises to 60.
    const struct {
        const char* Element;
        const char* Text;
        int64_t Raw;
    } cases[] = {
        {"PowerOffset", "1e300", 1000},
        {"PowerOffset", "-1e300", -8000},
        {"PowerOffset", "-0,25", -25},
        {"DelayTimeTD", "1e300", 10800},
        {"DelayTimeTD", "5", 60},
        {"TimeZone", "1e300", 255},
        {"Latitude", "40000", 80},
        {"Longitude", "-999", -180},
        {"IDir1", "-7", 0},
        {"FB1Impulses", "2.6", 10},
        {"IMul", "0", 1},
        {"SetYear", "70000", 65535},
        {"TDProductionLimit", "0.004", 1},
        {"SN", "0x0000BEEF", 0xBEEF},
    };
    const QString name = FHome.path() + "/limits.dmr";
    // The file is rewritten for each case and loaded into the same window, so each load changes
    // one item.
    for (const auto& c : cases) {
        WriteFile(name, QStringLiteral("<ferrino_settings><%1>%2</%1></ferrino_settings>")
                            .arg(QLatin1String(c.Element), QLatin1String(c.Text))
                            .toUtf8());
        ASSERT_TRUE(form.Load(name)) << c.Element;
        EXPECT_EQ(form.DeviceMap()->ByIdent(QLatin1String(c.Element))->ValueAsInt(), c.Raw)
            << c.Element << " " << c.Text;
    }
    // Text that is no number leaves the item alone and says so in the log.
    WriteFile(name, "<ferrino_settings><DelayTimeTD>soon</DelayTimeTD></ferrino_settings>");
    ASSERT_TRUE(form.Load(name));
    // 60 is what the last DelayTimeTD case left, so the unreadable "soon" changed nothing.
    EXPECT_EQ(form.DeviceMap()->FDItemDelayTimeTD->ValueAsInt(), 60);
    EXPECT_TRUE(Find<QPlainTextEdit>("MMLog")->toPlainText().contains(QLatin1String("DelayTimeTD")));
}

TEST_F(ConfigFile, CollectedFieldsAreClampedToTheirLimits) {
    TMainForm& form = Start();
    ASSERT_TRUE(form.IsLoaded());
    TDeviceMap& map = *form.DeviceMap();
    const struct {
        const char* Field;
        const char* Text;
        TPXDataItem* Item;
        int64_t Raw;
    } cases[] = {
        {"EDLatitude", "40000", map.FDItemLatitude, 80},
        {"EDLongitude", "-40000", map.FDItemLongitude, -180},
        {"EDDelayTimeTD", "5 s", map.FDItemDelayTimeTD, 60},
        {"EDIMul", "0", map.FDItemIMul, 1},
        {"EDFB1Origin", "1e300 kWh", map.FDItemFB1Origin, 100000000},
    };
    // All fields are typed first and collected once. Collect clamps each to its item's limits: "5
    // s" rises to 60 and "1e300 kWh" falls to 100000000.
    for (const auto& c : cases)
        Find<QLineEdit>(c.Field)->setText(QLatin1String(c.Text));
    form.Collect();
    for (const auto& c : cases)
        EXPECT_EQ(c.Item->ValueAsInt(), c.Raw) << c.Field;
}

// Load and defaults give every control its item's value again, also where the value did not
// change and the runtime raises no update; the next collect takes that value, not the edit.
TEST_F(ConfigFile, LoadAndDefaultsShowEveryItemAgain) {
    TMainForm& form = Start();
    ASSERT_TRUE(form.IsLoaded());
    auto* offset = Find<QLineEdit>("EDPowerOffset");
    auto* zone = Find<QComboBox>("CoBTimeZone");
    auto* desc = Find<QLineEdit>("EDDesc");
    // edit puts values that differ from both the defaults and the file into three controls, so
    // expectItems passes only if every control is shown again.
    auto edit = [&] {
        offset->setText(QStringLiteral("7.00 kW"));
        zone->setCurrentIndex(0);
        desc->setText(QStringLiteral("edited"));
    };
    auto expectItems = [&](const char* When) {
        EXPECT_EQ(offset->text(), QStringLiteral("-0.10 kW")) << When;
        EXPECT_EQ(zone->currentText(), QStringLiteral("GMT+1")) << When;
        EXPECT_EQ(desc->text(), QString()) << When;
    };
    edit();
    form.SetDefaults();
    expectItems("after defaults");

    const QString name = FHome.path() + "/same.dmr";
    // The file repeats the default values, so loading changes no item and raises no update, yet
    // the controls must still be rewritten.
    WriteFile(name, "<ferrino_settings><PowerOffset>-0.10</PowerOffset><TimeZone>13</TimeZone>"
                    "<Description></Description></ferrino_settings>");
    edit();
    ASSERT_TRUE(form.Load(name));
    expectItems("after load");
    // Collect after the load takes the re-shown values, so the raw items stay at -10 and 13.
    form.Collect();
    EXPECT_EQ(form.DeviceMap()->FDItemPowerOffset->ValueAsInt(), -10);
    EXPECT_EQ(form.DeviceMap()->FDItemTimeZone->ValueAsInt(), 13);
}

// Both items of the control byte 328 are written with the configuration: they must carry the
// same request, or the later one cancels the restart.
TEST_F(ConfigFile, ResetRequestIsCollectedIntoBothItemsOfItsByte) {
    TMainForm& form = Start();
    ASSERT_TRUE(form.IsLoaded());
    TDeviceMap& map = *form.DeviceMap();
    // Both states are checked, so a request set by one collect is also cleared from both items by
    // the next.
    for (const bool reset : {true, false}) {
        Find<QCheckBox>("CBReset")->setChecked(reset);
        form.Collect();
        EXPECT_EQ(map.FDItemReset->ValueAsInt(), reset ? 1 : 0);
        EXPECT_EQ(map.FDItemEEReset->ValueAsInt(), reset ? 1 : 0);
    }
}

} // namespace
