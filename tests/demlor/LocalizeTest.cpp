// The window in each shipped language: captions of every page, message-box buttons and questions,
// log level names, the connection dialog and the runtime's and the protocol's messages come from
// the language file on the first idle pass.
#include "ChartAdapter.h"
#include "ComConfig.h"
#include "LanguageFile.h"
#include "MainFormFixture.h"
#include "Xml.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// Parameterised on one language name from the instantiation below. Each instance starts its own
// window through the fixture, so the settings written by ChooseLanguage must be in place before
// Start is called.
class Localized : public MainFormFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // Writes a settings document that names only the language, creating the settings folder first
    // because WriteFile fails its assertion when the file cannot be opened. The name goes into the
    // element as it is, so it must be a plain file stem such as "german".
    void ChooseLanguage(const QString& Name) {
        QDir().mkpath(QFileInfo(SettingsFile()).absolutePath());
        WriteFile(SettingsFile(),
                  "<demlor_settings><language>" + Name.toUtf8() + "</language></demlor_settings>");
    }
    // Loads the language file of that name from the build's binary folder. Every line the loader
    // reports becomes a non-fatal failure, so a shipped file that loads with complaints fails the
    // test while the test still runs on.
    static TLanguageFile Shipped(const QString& Name) {
        return LoadLanguageFile(QStringLiteral(PX_BIN_DIR "/") + Name + ".xml",
                                [](const QString& Line) { ADD_FAILURE() << Line.toStdString(); });
    }
    // Checks texts spread over actions, the last page of PCConfig, the end of the window title,
    // both message-box buttons and the log. The log check first writes an error entry "probe" and
    // expects it framed by the translated level name in brackets, as in "[<log_error text>]
    // probe".
    void ExpectTexts(const TLanguageTexts& Texts) {
        EXPECT_EQ(Find<QAction>("ACConnect")->text(), Texts.Text("connect"));
        EXPECT_EQ(Find<QAction>("ACFWUpdate")->text(), Texts.Text("ose_firmwareupdate"));
        auto* pages = Find<QTabWidget>("PCConfig");
        EXPECT_EQ(pages->tabText(pages->count() - 1), Texts.Text("log"));
        EXPECT_TRUE(FForm->windowTitle().endsWith(Texts.Text("app_copyright")));
        EXPECT_EQ(MessageButtons().Yes, Texts.Text("btn_yes"));
        EXPECT_EQ(MessageButtons().No, Texts.Text("btn_no"));
        FForm->Log(llError, QStringLiteral("probe"));
        EXPECT_TRUE(
            Find<QPlainTextEdit>("MMLog")->toPlainText().contains("[" + Texts.Text("log_error") + "] probe"));
        ExpectPageTexts(Texts);
    }
    // A caption of every page and panel, the composed labels, choices and the statistics.
    void ExpectPageTexts(const TLanguageTexts& Texts) {
        // Pairs of group-box object name and language key; the object name is streamed into each
        // failure so a mismatch names its box.
        const std::pair<const char*, const char*> groups[] = {{"PNMeas", "meas"},
                                                              {"PNErrors", "errors"},
                                                              {"PNOthers", "other_stats"},
                                                              {"PNOutStat", "out_stats"},
                                                              {"GBInputSettings", "input_settings"},
                                                              {"GBTandora", "expert_settings"},
                                                              {"GBStations", "enc_stat_table"},
                                                              {"GBProgram", "ose_sw_settings"},
                                                              {"PNComm", "comm"},
                                                              {"GBTime", "ose_datetime"}};
        for (const auto& [name, key] : groups)
            EXPECT_EQ(Find<QGroupBox>(name)->title(), Texts.Text(key)) << name;
        // Field labels have no object names of their own, so LabelOf reaches them through the form
        // layout that holds the field.
        EXPECT_EQ(LabelOf("EDPowerL1"), PhasePowerLabels(Texts)[0]);
        EXPECT_EQ(LabelOf("EDFB1Energy"), PulseInputLabel(Texts, "fb_energy"));
        EXPECT_EQ(LabelOf("EDDelayTimeTD"), Texts.Text("exp_tddelay"));
        // Only single items are compared: index 1 of CoBRegSetup and index 0 of CoBFB1Prod.
        EXPECT_EQ(Find<QComboBox>("CoBRegSetup")->itemText(1), Texts.Text("reg_phasesum"));
        EXPECT_EQ(Find<QComboBox>("CoBFB1Prod")->itemText(0), Texts.Text("fb_other"));
        // Compared with contains, not equality, because the connection panel's text may hold more
        // than the translated state.
        EXPECT_TRUE(Find<QLabel>("PNConnText")->text().contains(Texts.Text("inf_disconnected")));
        auto* statistics = Find<QTabWidget>("FrmStat");
        EXPECT_EQ(statistics->tabText(1), Texts.Text("stat_week"));
        EXPECT_EQ(Find<TBarChart>("CHWeek")->Title(), Texts.Text("stat_week_chart"));
        EXPECT_EQ(Find<QLabel>("LBNote")->text(), Texts.Text("stat_note"));
        // AddMACForm is looked up among the window's children, so the dialog must already exist
        // after start-up even though it is not open.
        EXPECT_EQ(Find<QDialog>("AddMACForm")->windowTitle(), Texts.Text("enc_dlg_caption"));
    }
    // Finds the label paired with a field in its parent's form layout. If the field is missing,
    // the layout is not a QFormLayout or no label is paired, the result is an empty string plus
    // one failed expectation naming the field.
    QString LabelOf(const char* Field) {
        QWidget* field = Find<QWidget>(Field);
        auto* form = field ? qobject_cast<QFormLayout*>(field->parentWidget()->layout()) : nullptr;
        auto* label = form ? qobject_cast<QLabel*>(form->labelForField(field)) : nullptr;
        EXPECT_NE(label, nullptr) << Field;
        return label ? label->text() : QString();
    }
    // Every literal part of a format text is in the log ("%s" stands for what the caller filled in).
    void ExpectLogged(const QString& Format) {
        // Splits on "%s" and skips empty parts: for "Error %s in %s" both "Error " and " in " must
        // appear somewhere in the log. Their order and adjacency are not checked.
        const QString log = Find<QPlainTextEdit>("MMLog")->toPlainText();
        for (const QString& part : Format.split(QStringLiteral("%s"), Qt::SkipEmptyParts))
            EXPECT_TRUE(log.contains(part)) << part.toStdString() << " not in:\n" << log.toStdString();
    }
    // Parses Document in the configurator dialect and returns the display string of the root's
    // direct child named Key. A parse failure, a missing root or a missing child gives an empty
    // string, which the callers assert against.
    static QString TextOf(const QString& Document, const char* Key) {
        TXml xml(TXmlDialect::Configurator);
        const TXmlNode* node =
            xml.TrySetText(Document.toStdString()) && xml.Root() ? xml.Root()->FindChild(Key) : nullptr;
        return node ? QString::fromStdString(node->AsDisplayString()) : QString();
    }
};

TEST_P(Localized, WindowShowsTheLanguagesTexts) {
    const QString name = QString::fromLatin1(GetParam());
    // Asserted before any window starts, so a file that does not apply stops this instance before
    // texts are compared.
    const TLanguageFile language = Shipped(name);
    ASSERT_TRUE(language.Applied);
    ChooseLanguage(name);
    // The port argument names a device path that does not exist, so the later Connect fails and
    // produces the protocol's complaint.
    TMainForm& form = Start({QStringLiteral("--port"), QStringLiteral("/nonexistent/ttyFerrino")});
    ASSERT_TRUE(form.IsLoaded());
    ExpectTexts(language.Texts);
    // For every language but english the Connect caption must differ from the built-in "Connect",
    // which shows the text came from the file and not from the defaults.
    if (name != QLatin1String("english")) {
        EXPECT_NE(Find<QAction>("ACConnect")->text(), QStringLiteral("Connect"));
    }
    // The connection dialog's texts come from the file's separate ComDriverTexts set, not from
    // Texts.
    EXPECT_EQ(Find<TComConfigForm>("ComConfigForm")->windowTitle(), language.ComDriverTexts.Text("caption"));
    EXPECT_EQ(LabelOf("CBBaudRate"), language.ComDriverTexts.Text("baudrate"));
    EXPECT_EQ(LabelOf("SEReadTimeout"), language.ComDriverTexts.Text("readtimeout"));
    EXPECT_EQ(Find<QComboBox>("CBParity")->itemText(1), language.ComDriverTexts.Text("parity_odd"));
    // The runtime and the protocol plug-in took their documents: their own texts are now the file's.
    for (const auto& [document, current] :
         {std::pair{language.RuntimeLocalization, form.Session().RuntimeLocalization()},
          std::pair{language.PrtQmkLocalization, form.Session().ProtocolLocalization()}}) {
        // Both documents are parsed in one dialect. Each leaf child of the given document that the
        // taken document also has must show the same display string. Missing or non-leaf children
        // are skipped, and the count must be above zero so that an empty overlap cannot pass.
        TXml given(TXmlDialect::Configurator), taken(TXmlDialect::Configurator);
        ASSERT_TRUE(given.TrySetText(document.toStdString()) && given.Root());
        ASSERT_TRUE(taken.TrySetText(current.toStdString()) && taken.Root());
        int compared = 0;
        for (const auto& node : given.Root()->Children())
            if (const TXmlNode* now = taken.Root()->FindChild(node->Name()); now && node->IsLeafNode()) {
                EXPECT_EQ(now->AsDisplayString(), node->AsDisplayString()) << node->Name();
                ++compared;
            }
        EXPECT_GT(compared, 0);
    }
    // A port that is not there: the protocol's complaint comes in the runtime's frame, both translated.
    form.Session().Connect();
    // Both texts must be non-empty, because ExpectLogged on an empty format splits into nothing
    // and would pass without checking.
    const QString frame = TextOf(language.RuntimeLocalization, "prt_message");
    const QString complaint = TextOf(language.PrtQmkLocalization, "prt_connect");
    ASSERT_FALSE(frame.isEmpty());
    ASSERT_FALSE(complaint.isEmpty());
    // Waits only for the complaint up to its first "%s". For a complaint of "Cannot open %s",
    // section(…, 0, 0) gives "Cannot open ".
    const auto logged = [&] {
        return Find<QPlainTextEdit>("MMLog")->toPlainText().contains(
            complaint.section(QStringLiteral("%s"), 0, 0));
    };
    // The loop body runs at least once: the first pass starts the clock, then each pass pumps 50
    // ms until the complaint is logged or 10 000 ms have passed. A timeout is not asserted here;
    // it shows up in the ExpectLogged checks below.
    for (QElapsedTimer clock; !clock.isValid() || (!logged() && clock.elapsed() < 10000);) {
        if (!clock.isValid())
            clock.start();
        Pump(50);
    }
    ExpectLogged(frame);
    ExpectLogged(complaint);
    // A question of the window in the language.
    FAnswer = TMsgAnswer::No;
    form.close();
    EXPECT_TRUE(Shown(language.Texts.Text("query_exit")));
}

// Each name becomes one instance and must match a ".xml" file in PX_BIN_DIR.
INSTANTIATE_TEST_SUITE_P(Shipped, Localized,
                         ::testing::Values("english", "german", "czech", "polish", "russian"));

using LocalizedFallback = Localized;

// A language without a file, and a file of another kind, leave the built-in English texts.
TEST_F(LocalizedFallback, MissingOrForeignFileKeepsEnglish) {
    // The program folder gets links to the four built libraries, so the window can start from it
    // while the test controls what custom.xml holds.
    QTemporaryDir program;
    for (const char* name : {"px_runtime.so", "drvcom.so", "prtqmk.so", "appcodecqm_qmf.so"})
        ASSERT_TRUE(QFile::link(QStringLiteral(PX_BIN_DIR "/") + name, program.filePath(name)));
    // Half of the phase labels' keys keeps the built-in labels: they never mix two languages.
    for (const QByteArray& custom :
         {QByteArray(), QByteArray("<other><connect>Verbinden</connect></other>"),
          QByteArray("<demlor_language_set><power_ls>Leistung Phase L</power_ls></demlor_language_set>")}) {
        // The first round writes no file, so custom.xml is absent. The later rounds overwrite it
        // in the same folder.
        if (!custom.isEmpty())
            WriteFile(program.filePath("custom.xml"), custom);
        ChooseLanguage(QStringLiteral("custom"));
        // The folder is passed with a trailing slash.
        TMainForm& form = Start({}, program.path() + '/');
        ASSERT_TRUE(form.IsLoaded());
        // A default-constructed TLanguageTexts stands for the built-in English texts of every
        // checked key.
        ExpectTexts(TLanguageTexts{});
        // The window is dropped so that the next round builds a fresh one, which reads the
        // rewritten file.
        FForm.reset();
    }
}

} // namespace
