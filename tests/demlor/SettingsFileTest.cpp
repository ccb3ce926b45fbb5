/*
 * Writes the configurator's settings to an XML file and reads them back. It checks that every
 * field survives the round trip, and how reading behaves on unreadable values, a foreign root, a
 * cut-off file and a driver document that cannot be written again. Each case writes its bytes
 * first and then reads them into fresh settings, so the expected settings show exactly what
 * reading kept.
 */
#include "SettingsFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An ASSERT here ends only this helper, not the calling test.
void WriteBytes(const QString& Name, const QByteArray& Bytes) {
    QFile file(Name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
}

TEST(SettingsFile, WhatIsWrittenReadsBackTheSame) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("demlor.xml"));
    TDemlorSettings settings;
    // The ampersand, the angle brackets and the leading space check that XML escaping and
    // whitespace survive the round trip.
    settings.OpenFolder = QStringLiteral("/home/ann/units & <more>/");
    settings.SaveFolder = QStringLiteral(" /tmp/");
    settings.Language = QStringLiteral("czech");
    settings.LoginUser = QStringLiteral("service");
    settings.DefaultTab = 4;
    settings.ResetOnWrite = true;
    settings.WasConnected = false;
    settings.Drivers = {{"drvcom", "<serial_driver_configuration><port>/dev/ttyUSB0</port>"
                                   "<baud_rate>9</baud_rate></serial_driver_configuration>"}};
    QString error;
    ASSERT_TRUE(WriteSettingsFile(name, settings, &error)) << error.toStdString();
    TDemlorSettings back;
    ASSERT_EQ(ReadSettingsFile(name, back, &error), TXmlLoad::Loaded) << error.toStdString();
    EXPECT_EQ(back.OpenFolder, settings.OpenFolder);
    EXPECT_EQ(back.SaveFolder, settings.SaveFolder);
    ASSERT_EQ(back.Drivers.size(), 1u);
    EXPECT_NE(back.Drivers[0].Config.find("<port>/dev/ttyUSB0</port>"), std::string::npos);
    // The driver's document comes back in the writer's layout; once written, it stays.
    settings.Drivers = back.Drivers;
    EXPECT_EQ(back, settings);
}

TEST(SettingsFile, UnreadableValuesForeignAndCutFiles) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("demlor.xml"));
    TDemlorSettings german;
    german.Language = QStringLiteral("german");
    const struct {
        const char* Name;
        QByteArray Bytes;
        TXmlLoad Load;
        TDemlorSettings Settings;
    } cases[] = {
        {"numbers that are not numbers",
         "<demlor_settings><default_tab>x</default_tab><reset>1e9</reset>"
         "<device_drivers><device_driver><path>p</path></device_driver></device_drivers></demlor_settings>",
         TXmlLoad::Loaded,
         {}},
        {"another root",
         "<ferrino_settings><language>german</language></ferrino_settings>",
         TXmlLoad::Loaded,
         {}},
        {"cut off", "<demlor_settings><language>german</language><default_t", TXmlLoad::EndsEarly, german},
        // "< /po>" opens an element named "/po", which no writer can put back.
        {"a driver document that cannot be written back",
         "<demlor_settings><language>german</language><device_drivers><device_driver><path>drvcom</path>"
         "<serial_driver_configuration>< /po></serial_driver_configuration></device_driver></device_drivers>"
         "</demlor_settings></demlor_settings>",
         TXmlLoad::Failed, german},
    };
    // Each case starts from default settings. Unreadable numbers and a foreign root keep nothing,
    // while a cut-off or failed file keeps the language it read before the fault.
    for (const auto& c : cases) {
        WriteBytes(name, c.Bytes);
        TDemlorSettings settings;
        QString message;
        EXPECT_EQ(ReadSettingsFile(name, settings, &message), c.Load) << c.Name;
        EXPECT_EQ(settings, c.Settings) << c.Name;
    }
}

} // namespace
