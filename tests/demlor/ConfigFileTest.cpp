#include "ItemText.h"
#include "MainFormFixture.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>

namespace {

using ConfigFile = MainFormFixture;

// Gives every identified item a value of its own, different from the defaults.
void FillItems(TDeviceMap& Map) {
    int n = 0;
    for (const auto& entry : Map.Items()) {
        if (entry.Ident.isEmpty())
            continue;
        TPXDataItem& item = *entry.Item;
        ++n;
        if (item.Count() < 2)
            item.SetValue(n % 2 == 0 ? 1 : 2 + n % 90);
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
    Pump(50); // the controls follow the items
    const QString first = FHome.path() + "/first.dmr";
    const QString second = FHome.path() + "/second.dmr";
    ASSERT_TRUE(form.Save(first));
    EXPECT_TRUE(Shown(QStringLiteral("Configuration file has been saved.")));

    const QByteArray saved = ReadFile(first);
    EXPECT_TRUE(
        saved.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ferrino_settings>\r\n"));
    EXPECT_EQ(saved.count("</"), 861 + 1); // one element per identified item, and the root
    EXPECT_TRUE(saved.contains("&amp;&lt;x&gt;"));

    form.SetDefaults();
    Pump(50);
    ASSERT_TRUE(form.Load(first));
    EXPECT_TRUE(Shown(QStringLiteral("Configuration file has been loaded.")));
    Pump(50);
    ASSERT_TRUE(form.Save(second));
    EXPECT_EQ(ReadFile(second), saved);
}

TEST_F(ConfigFile, MixedCaseNamesAreFoundAndUnknownOnesIgnored) {
    TMainForm& form = Start();
    ASSERT_TRUE(form.IsLoaded());
    const QString name = FHome.path() + "/mixed.dmr";
    WriteFile(name, "<FERRINO_SETTINGS><PowerOffset>-1.25</PowerOffset><Name0>ABCDEFGHIJ</Name0>"
                    "<Unknown>5</Unknown><PhaseCheck>1.2.3</PhaseCheck></FERRINO_SETTINGS>");
    ASSERT_TRUE(form.Load(name));
    TDeviceMap& map = *form.DeviceMap();
    EXPECT_EQ(map.FDItemPowerOffset->ValueAsInt(), -125);
    EXPECT_EQ(ItemToText(*map.OutputItem("Name", 0)), QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(map.FDItemPhaseCheck->ValuesAsInt(2), 3);
    Pump(50);
    EXPECT_EQ(Find<QLineEdit>("EDPowerOffset")->text().remove(' '), QStringLiteral("-1.25kW"));
}

TEST_F(ConfigFile, WrongRootIsRefused) {
    TMainForm& form = Start();
    ASSERT_TRUE(form.IsLoaded());
    const QString name = FHome.path() + "/other.dmr";
    WriteFile(name, "<demlor_settings><PowerOffset>5</PowerOffset></demlor_settings>");
    const int64_t before = form.DeviceMap()->FDItemPowerOffset->ValueAsInt();
    EXPECT_FALSE(form.Load(name));
    EXPECT_TRUE(Shown(QStringLiteral("File doesn't contain a valid data configuration.")));
    EXPECT_EQ(form.DeviceMap()->FDItemPowerOffset->ValueAsInt(), before);
}

TEST_F(ConfigFile, CommandLineFileIsLoadedBeforeTheWindowShows) {
    const QString name = FHome.path() + "/start.dmr";
    WriteFile(name, "<ferrino_settings><DelayTimeTD>1234</DelayTimeTD></ferrino_settings>");
    TMainForm& form = Start({name});
    ASSERT_TRUE(form.IsLoaded());
    EXPECT_EQ(form.DeviceMap()->FDItemDelayTimeTD->ValueAsInt(), 1234);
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
    Pump(50);
    EXPECT_EQ(map.FDItemPowerOffset->ValueAsInt(), -10);
    EXPECT_EQ(map.FDItemTimeZone->ValueAsInt(), 13);
    EXPECT_EQ(map.OutputItem("Func", 3)->ValueAsInt(), 1);
    EXPECT_EQ(map.OutputItem("Func", 4)->ValueAsInt(), 0);
    EXPECT_EQ(map.ByIdent(QStringLiteral("TSEnergy5n1"))->ValueAsInt(), 500);
    EXPECT_EQ(Find<QComboBox>("CoBTimeZone")->currentText(), QStringLiteral("GMT+1"));

    auto* offset = Find<QLineEdit>("EDPowerOffset");
    offset->setText(QStringLiteral("99 kW"));
    emit offset->editingFinished();
    EXPECT_EQ(offset->text(), QStringLiteral("10.00 kW"));
    Find<QLineEdit>("EDDesc")->setText(QStringLiteral("Garage"));
    form.Collect();
    EXPECT_EQ(map.FDItemPowerOffset->ValueAsInt(), 1000);
    EXPECT_EQ(ItemToText(*map.FDItemDesc), QStringLiteral("Garage"));

    map.FDItemTimeZone->SetValue(30);
    Pump(50);
    EXPECT_EQ(Find<QComboBox>("CoBTimeZone")->currentIndex(), -1);
}

} // namespace
