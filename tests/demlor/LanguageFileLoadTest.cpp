/*
 * Tests LoadLanguageFile and CheckedLocalization on real files in a temporary folder. The fixture
 * writes the given text to a file and loads it with a logger that gathers every line in FLog.
 * ExpectEnglish checks a refused file: it is not applied, the texts stay English, there is no
 * runtime localization, and exactly one log line gives the reason. The cases cover decoding,
 * placeholder checks against the English defaults, unusable or blocking files, and the
 * sub-documents handed on to the runtime, the protocol plugin and the com driver dialog.
 */
#include "BoundedFile.h"
#include "LanguageFile.h"
#include "Xml.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class LanguageFileLoad : public ::testing::Test {
protected:
    // Writes AText under AName in the temporary folder and returns the path. A failed open is
    // recorded as a test failure, but the path is still returned.
    QString Write(const QString& AName, const QByteArray& AText) {
        const QString path = FDir.filePath(AName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AText);
        return path;
    }
    // Each log line from the load lands in FLog, so a test can count lines and read the reason.
    TLanguageFile Load(const QString& APath) {
        return LoadLanguageFile(APath, [this](const QString& ALine) { FLog << ALine; });
    }
    TLanguageFile LoadText(const QByteArray& AText) {
        return Load(Write(QStringLiteral("custom.xml"), AText));
    }
    // The built-in English everywhere, and one log line containing AWhy.
    void ExpectEnglish(const TLanguageFile& AFile, const QString& AWhy) {
        EXPECT_FALSE(AFile.Applied);
        EXPECT_EQ(AFile.Texts.Text("connect"), QStringLiteral("Connect"));
        EXPECT_TRUE(AFile.RuntimeLocalization.isEmpty());
        ASSERT_EQ(FLog.size(), 1) << FLog.join('\n').toStdString();
        EXPECT_TRUE(FLog[0].contains(AWhy)) << FLog[0].toStdString();
    }

    // The folder and the files in it are removed together with the fixture.
    QTemporaryDir FDir;
    QStringList FLog;
};

// Only the start half of the phase label is translated. Both halves are needed, so the English
// labels stay, and this is not logged as an error.
TEST_F(LanguageFileLoad, OnlyPowerStartKeepsTheDefaultPhaseLabels) {
    const TLanguageFile file =
        LoadText("<demlor_language_set><power_ls>Leistung L</power_ls></demlor_language_set>");
    EXPECT_TRUE(file.Applied);
    EXPECT_TRUE(file.Texts.Has("power_ls"));
    EXPECT_EQ(PhasePowerLabels(file.Texts)[0], QStringLiteral("Power on phase L1 (+prod. -cons.):"));
    EXPECT_TRUE(FLog.isEmpty());
}

TEST_F(LanguageFileLoad, TextsDecodedUnknownKeysIgnoredNamesInAnyCase) {
    // A byte-order mark, an XML declaration, CRLF line ends and mixed-case element names are all
    // accepted. Entities are decoded, an unknown key is skipped without a log line, and btn_no,
    // left untranslated, keeps its English default.
    const TLanguageFile file =
        LoadText("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                 "<Demlor_Language_Set>\r\n"
                 "  <BTN_YES>&amp;Ja</BTN_YES>\r\n"
                 "  <no_such_key>x</no_such_key>\r\n"
                 "  <err_driver>Treiberbibliothek nicht gefunden (%s).</err_driver>\r\n"
                 "  <kwh>кВт·ч</kwh>\r\n"
                 "</Demlor_Language_Set>\r\n");
    EXPECT_TRUE(file.Applied);
    EXPECT_EQ(file.Texts.Text("btn_yes"), QStringLiteral("&Ja"));
    EXPECT_EQ(file.Texts.Text("err_driver"), QStringLiteral("Treiberbibliothek nicht gefunden (%s)."));
    EXPECT_EQ(file.Texts.Text("kwh"), QStringLiteral("кВт·ч"));
    EXPECT_EQ(file.Texts.Text("btn_no"), QStringLiteral("&No"));
    EXPECT_TRUE(FLog.isEmpty());
}

TEST_F(LanguageFileLoad, PlaceholderMismatchIsRefusedWithOneLineNamingTheKey) {
    // Each text breaks the default's single %s: none, %d in its place, two of them, or a stray %
    // next to it. The refused key falls back to English and counts as not set. The other keys in
    // the same file still apply, and exactly one log line quotes the key.
    for (const char* text :
         {"Treiber fehlt.", "Treiber %d fehlt.", "Treiber %s fehlt: %s", "100 % Treiber (%s)"}) {
        FLog.clear();
        const TLanguageFile file =
            LoadText(QByteArray("<demlor_language_set><err_driver>") + text +
                     "</err_driver><connect>Verbinden</connect></demlor_language_set>");
        EXPECT_EQ(file.Texts.Text("err_driver"), QStringLiteral("Cannot find device driver library (%s)."))
            << text;
        EXPECT_FALSE(file.Texts.Has("err_driver"));
        EXPECT_EQ(file.Texts.Text("connect"), QStringLiteral("Verbinden"));
        ASSERT_EQ(FLog.size(), 1) << text;
        EXPECT_TRUE(FLog[0].contains(QStringLiteral("\"err_driver\""))) << FLog[0].toStdString();
    }
    // A text without placeholders may not gain one either.
    FLog.clear();
    // The English default of query_exit has no placeholder, so a translation that adds %s is
    // refused and logged once.
    LoadText("<demlor_language_set><query_exit>Beenden %s?</query_exit></demlor_language_set>");
    EXPECT_EQ(FLog.size(), 1);
}

TEST_F(LanguageFileLoad, UnusableFilesKeepEnglish) {
    // The file does not exist, so the log line names the file.
    ExpectEnglish(Load(FDir.filePath(QStringLiteral("polish.xml"))), QStringLiteral("polish.xml"));
    FLog.clear();
    // The document is well formed, but its root is not the language-set element.
    ExpectEnglish(LoadText("<demlor_settings><connect>Verbinden</connect></demlor_settings>"),
                  QStringLiteral("not a language file"));
    FLog.clear();
    // Mismatched closing tags make the XML unreadable.
    ExpectEnglish(LoadText("<demlor_language_set><connect>Verbinden</connect></x></y>"),
                  QStringLiteral("XML"));
    FLog.clear();
    // A folder is refused as not a regular file.
    ExpectEnglish(Load(FDir.path()), QStringLiteral("not a regular file"));
}

TEST_F(LanguageFileLoad, FifoAndOversizedFilesAreRefusedWithoutWaiting) {
    const QString fifo = FDir.filePath(QStringLiteral("german.xml"));
    // Nothing ever opens the FIFO for writing, so the loader has to check the file type before it
    // opens the file.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    ExpectEnglish(Load(fifo), QStringLiteral("not a regular file")); // no writer: a blocking open would hang

    FLog.clear();
    QByteArray big("<demlor_language_set><connect>Verbinden</connect></demlor_language_set>");
    // kMaxInputFileSize blanks after a complete document push the file over the limit, and the
    // file is refused before it is parsed.
    big.append(QByteArray(kMaxInputFileSize, ' '));
    ExpectEnglish(LoadText(big), QStringLiteral("larger than"));
}

TEST_F(LanguageFileLoad, SubDocumentsBecomeDocumentsOfTheirOwn) {
    // Three sub-documents are split out. The runtime and protocol texts are kept as XML text of
    // their own, with their entities escaped again. The com driver texts are also checked against
    // that dialog's keys.
    const TLanguageFile file =
        LoadText("<demlor_language_set>"
                 "<px_runtime_localization><err_import>Fehler beim Import von &lt;%s&gt; &amp; mehr"
                 "</err_import><inf_export>Exportiert: \"%s\".</inf_export></px_runtime_localization>"
                 "<prtqmk_localization><prt_badcrc>CRC-Fehler!</prt_badcrc></prtqmk_localization>"
                 "<com_driver_localization><ok>&amp;OK</ok><port>Anschluss %s:</port>"
                 "<parity>Parität:</parity></com_driver_localization>"
                 "</demlor_language_set>");
    ASSERT_TRUE(file.Applied);
    // Parsing the stored text again shows that it is a document in its own right, whose root is
    // the sub-element and whose entities decode back to <, > and &.
    TXml runtime;
    runtime.SetText(file.RuntimeLocalization.toStdString());
    ASSERT_NE(runtime.Root(), nullptr);
    EXPECT_EQ(runtime.Root()->Name(), "px_runtime_localization");
    ASSERT_EQ(runtime.Root()->Children().Count(), 2);
    EXPECT_EQ(runtime.Root()->ChildAsString("err_import", ""), "Fehler beim Import von <%s> & mehr");
    EXPECT_EQ(runtime.Root()->ChildAsString("inf_export", ""), "Exportiert: \"%s\".");

    TXml prtqmk;
    prtqmk.SetText(file.PrtQmkLocalization.toStdString());
    EXPECT_EQ(prtqmk.Root()->ChildAsString("prt_badcrc", ""), "CRC-Fehler!");

    // The dialog's texts are checked like the window's: the port label may not gain a %s.
    EXPECT_EQ(file.ComDriverTexts.Text("ok"), QStringLiteral("&OK"));
    EXPECT_EQ(file.ComDriverTexts.Text("parity"), QStringLiteral("Parität:"));
    // The port label gained a %s, so it is refused: the English "Port:" stays, the element is
    // dropped from the forwarded document (two children remain), and one line is logged.
    EXPECT_EQ(file.ComDriverTexts.Text("port"), QStringLiteral("Port:"));
    EXPECT_EQ(FLog.size(), 1);
    TXml com;
    com.SetText(file.ComDriverLocalization.toStdString());
    EXPECT_EQ(com.Root()->Name(), "com_driver_localization");
    EXPECT_EQ(com.Root()->Children().Count(), 2);
    EXPECT_EQ(com.Root()->FindChild("port"), nullptr);
}

TEST_F(LanguageFileLoad, PluginTextsCheckedAgainstTheOwnersDefaults) {
    // The owner's defaults: prt_connect carries one %s, and prt_badcrc has none.
    const QString defaults = QStringLiteral(
        "<prtqmk_localization><prt_connect>Protocol error: Cannot connect to device %s!</prt_connect>"
        "<prt_badcrc>Protocol error: Bad CRC detected!</prt_badcrc></prtqmk_localization>");
    // prt_connect swaps %s for %d, so it is dropped and logged. prt_future has no default to
    // compare with and is kept as it stands.
    const QString checked = CheckedLocalization(
        QStringLiteral(
            "<prtqmk_localization><prt_connect>Keine Verbindung zu %d!</prt_connect>"
            "<prt_badcrc>CRC &amp; mehr</prt_badcrc><prt_future>%s</prt_future></prtqmk_localization>"),
        defaults, [this](const QString& ALine) { FLog << ALine; });
    TXml xml;
    xml.SetText(checked.toStdString());
    EXPECT_EQ(xml.Root()->FindChild("prt_connect"), nullptr);
    EXPECT_EQ(xml.Root()->ChildAsString("prt_badcrc", ""), "CRC & mehr");
    EXPECT_NE(xml.Root()->FindChild("prt_future"), nullptr);
    ASSERT_EQ(FLog.size(), 1);
    EXPECT_TRUE(FLog[0].contains(QStringLiteral("\"prt_connect\"")));
}

TEST(LanguageChoice, SystemLocaleSelectsOneOfTheShippedLanguages) {
    // Only Czech, German, Polish and Russian locales pick their own file. Slovak, French, English
    // and the C locale all give english.
    const std::pair<QLocale, const char*> cases[] = {
        {QLocale(QLocale::Czech, QLocale::Czechia), "czech"},
        {QLocale(QLocale::German, QLocale::Austria), "german"},
        {QLocale(QLocale::Polish, QLocale::Poland), "polish"},
        {QLocale(QLocale::Russian, QLocale::Russia), "russian"},
        {QLocale(QLocale::Slovak, QLocale::Slovakia), "english"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "english"},
        {QLocale(QLocale::French, QLocale::France), "english"},
        {QLocale::c(), "english"},
    };
    for (const auto& [locale, name] : cases)
        EXPECT_EQ(LanguageOfLocale(locale), QString::fromLatin1(name)) << locale.name().toStdString();
    // The system language is whatever LanguageOfLocale makes of the system locale.
    EXPECT_EQ(SystemLanguageName(), LanguageOfLocale(QLocale::system()));
}

} // namespace
