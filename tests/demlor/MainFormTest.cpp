/*
 * Tests the start-up and exit of the real window: which page opens first, and how the settings
 * document is read when it is absent, damaged, has a foreign root or names a page that cannot be
 * shown. They also cover how the document is written at exit and only then, the messages shown
 * when a library is missing, the phase chooser and the window's minimum size. Each test starts its
 * window through the fixture's Start, which also runs the first idle pass, and reads back the file
 * the window writes on closing.
 */
#include "MainFormFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>

namespace {

using StartUp = MainFormFixture;

TEST_F(StartUp, WithoutSettingsShowsOutputPageAndWritesSettingsAtExit) {
    ASSERT_FALSE(QFile::exists(SettingsFile()));
    TMainForm& form = Start();
    ASSERT_TRUE(form.IsLoaded()) << (FMessages.empty() ? "" : FMessages.front().Text.toStdString());
    EXPECT_TRUE(form.isVisible());
    // Without settings, page index 1 of PCConfig is current.
    EXPECT_EQ(Find<QTabWidget>("PCConfig")->currentIndex(), 1);
    EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("Demlor 1.0.0.0, ")));
    // The fixture's hook records every message box, so an empty list means start-up showed none at
    // all.
    EXPECT_TRUE(FMessages.empty());

    // Closing asks the exit question. The fixture's default answer Yes lets the window close and
    // write its settings.
    form.close();
    EXPECT_TRUE(form.IsClosed());
    EXPECT_TRUE(Shown(QStringLiteral("Exit Demlor?")));
    const QByteArray settings = ReadFile(SettingsFile());
    // The written file must start with the UTF-8 byte order mark; on failure its first 60 bytes
    // are printed.
    ASSERT_TRUE(settings.startsWith("\xEF\xBB\xBF")) << settings.left(60).toStdString();
    // Elements in their fixed order; the driver's configuration follows its path.
    QList<qsizetype> positions;
    // indexOf gives -1 for a tag that is absent, so each tag is first checked to be found; the
    // positions must then ascend, meaning the tags were written in this order.
    for (const char* tag :
         {"<open_folder>", "<save_folder>", "<language>", "<reset>", "<default_tab>", "<was_connected>",
          "<device_drivers>", "<device_driver>", "<path>", "<serial_driver_configuration>"})
        positions << settings.indexOf(tag);
    for (qsizetype i = 0; i < positions.size(); ++i)
        EXPECT_GE(positions[i], 0) << i;
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_TRUE(settings.contains("<default_tab>1</default_tab>"));
    // No part of the settings may contain "password".
    EXPECT_FALSE(settings.contains("password"));
}

TEST_F(StartUp, DecliningExitKeepsRunningAndWritesNothing) {
    TMainForm& form = Start();
    ASSERT_TRUE(form.IsLoaded());
    FAnswer = TMsgAnswer::No;
    form.close();
    EXPECT_FALSE(form.IsClosed());
    EXPECT_TRUE(form.isVisible());
    // Declining the question leaves no settings file, so it is written only when the window really
    // closes.
    EXPECT_FALSE(QFile::exists(SettingsFile()));
}

TEST_F(StartUp, DamagedSettingsAreAppliedAsFarAsReadable) {
    QDir().mkpath(QFileInfo(SettingsFile()).absolutePath());
    // The document has a stray closing tag after its root and unusable values for language and
    // was_connected. Readable values such as reset must still be applied.
    WriteFile(SettingsFile(),
              "<demlor_settings><reset>1</reset><default_tab>99</default_tab>"
              "<language>../x</language><was_connected>x</was_connected></demlor_settings></oops>");
    TMainForm& form = Start();
    ASSERT_TRUE(form.IsLoaded());
    EXPECT_TRUE(Find<QCheckBox>("CBReset")->isChecked());
    auto* pages = Find<QTabWidget>("PCConfig");
    // A default_tab of 99 lands on the last page, as in the "99" case of the page test below.
    EXPECT_EQ(pages->currentIndex(), pages->count() - 1);
    form.close();
    const QByteArray settings = ReadFile(SettingsFile());
    // An unknown language name counts as absent: the system's language is chosen instead.
    EXPECT_FALSE(settings.contains("../x"));
    EXPECT_TRUE(settings.contains("<reset>1</reset>"));
}

TEST_F(StartUp, ForeignSettingsRootChangesNothingAndIsReplaced) {
    QDir().mkpath(QFileInfo(SettingsFile()).absolutePath());
    // A root other than demlor_settings: its children are ignored, so the default page and reset
    // stay at their defaults.
    WriteFile(SettingsFile(), "<other><default_tab>0</default_tab><reset>1</reset></other>");
    TMainForm& form = Start();
    ASSERT_TRUE(form.IsLoaded());
    EXPECT_EQ(Find<QTabWidget>("PCConfig")->currentIndex(), 1);
    EXPECT_FALSE(Find<QCheckBox>("CBReset")->isChecked());
    form.close();
    // At exit the file is replaced by one with the window's own root.
    EXPECT_TRUE(ReadFile(SettingsFile()).contains("<demlor_settings>"));
}

TEST_F(StartUp, MissingRuntimeClosesWithMessage) {
    // An empty folder holds no runtime library, so start-up stops with a message before the window
    // is initialised.
    QTemporaryDir empty;
    TMainForm& form = Start({}, empty.path());
    EXPECT_TRUE(Shown(QStringLiteral("Peravex runtime library not found!")));
    EXPECT_FALSE(form.IsInitialized());
    EXPECT_TRUE(form.IsClosed());
}

TEST_F(StartUp, MissingProtocolPluginClosesWithMessage) {
    QTemporaryDir folder;
    // Links every library but prtqmk.so, so only the protocol plug-in is missing.
    for (const char* name : {"px_runtime.so", "drvcom.so", "appcodecqm_qmf.so"})
        QFile::link(QStringLiteral(PX_BIN_DIR "/") + name, folder.path() + '/' + name);
    TMainForm& form = Start({}, folder.path());
    // The expected message names the plug-in's full path inside the given folder.
    EXPECT_TRUE(Shown(
        QStringLiteral("Cannot find communication protocol library (%1/prtqmk.so).").arg(folder.path())))
        << (FMessages.empty() ? "no message" : FMessages.front().Text.toStdString());
    EXPECT_TRUE(form.IsClosed());
    EXPECT_FALSE(form.IsLoaded());
    EXPECT_FALSE(QFile::exists(SettingsFile())); // closing before start-up writes nothing
}

TEST_F(StartUp, HiddenOrUnknownDefaultPageFallsBackToTheFirstVisible) {
    // Each case pairs a stored default_tab text with the page expected to be shown and then
    // written back. "3" stays 3, "99" gives 6, and both "5" and "-3" give 0.
    const struct {
        const char* Setting;
        int Tab;
    } cases[] = {{"5", 0}, {"3", 3}, {"99", 6}, {"-3", 0}};
    for (const auto& c : cases) {
        QDir().mkpath(QFileInfo(SettingsFile()).absolutePath());
        WriteFile(SettingsFile(),
                  QStringLiteral("<demlor_settings><default_tab>%1</default_tab></demlor_settings>")
                      .arg(QLatin1String(c.Setting))
                      .toUtf8());
        TMainForm& form = Start();
        ASSERT_TRUE(form.IsLoaded());
        auto* pages = Find<QTabWidget>("PCConfig");
        EXPECT_EQ(pages->currentIndex(), c.Tab) << c.Setting;
        EXPECT_TRUE(pages->isTabVisible(pages->currentIndex())) << c.Setting;
        auto* chooser = Find<QComboBox>("CoBDefaultTab");
        EXPECT_EQ(chooser->currentData().toInt(), c.Tab) << c.Setting;
        // Only visible pages are offered.
        EXPECT_EQ(chooser->count(), pages->count() - 1);
        EXPECT_EQ(chooser->findText(QStringLiteral("Remote Control")), -1);
        form.close();
        // The written value is the page actually shown, not the stored text; for example "-3" is
        // written back as 0.
        EXPECT_TRUE(ReadFile(SettingsFile())
                        .contains(QStringLiteral("<default_tab>%1</default_tab>").arg(c.Tab).toUtf8()));
        // FHome stays the same across rounds, so the next window reads the file this round
        // rewrote.
        FForm.reset();
    }
}

TEST_F(StartUp, InputCheckPhaseShowsEveryPhase) {
    TMainForm& form = Start();
    ASSERT_TRUE(form.IsLoaded());
    auto* chooser = Find<QComboBox>("CoBPhaseSel");
    // An out-of-range value of 9 shows L3, the same as 2.
    const std::pair<int, const char*> cases[] = {{0, "L1"}, {1, "L2"}, {2, "L3"}, {9, "L3"}};
    for (const auto& [value, text] : cases) {
        form.DeviceMap()->FDItemPhaseSel->SetValue(value);
        // Settle lets the runtime deliver the new value and the idle pass show it before the
        // chooser is read.
        Settle();
        EXPECT_EQ(chooser->currentText(), QLatin1String(text)) << value;
    }
}

// A 1366 x 768 laptop (and a 1280 x 720 screen with its title bar) holds the whole window.
TEST_F(StartUp, WindowFitsA1280By720Screen) {
    TMainForm& form = Start();
    ASSERT_TRUE(form.IsLoaded());
    // The minimum is the larger of the size hint and the explicit minimum size. The height leaves
    // 40 px of a 720 px screen for the title bar.
    const QSize minimum = form.minimumSizeHint().expandedTo(form.minimumSize());
    EXPECT_LE(minimum.width(), 1280);
    EXPECT_LE(minimum.height(), 720 - 40);
    // After resizing to 1280 x 680 and one turn of the cycle, the window must not have grown past
    // that size.
    form.resize(1280, 680);
    Settle();
    EXPECT_LE(form.width(), 1280);
    EXPECT_LE(form.height(), 680);
}

} // namespace
