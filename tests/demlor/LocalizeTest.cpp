// The window in each shipped language: captions, message-box buttons, log level names, the
// connection dialog and the runtime's texts come from the language file on the first idle pass.
#include "ComConfig.h"
#include "LanguageFile.h"
#include "MainFormFixture.h"
#include "Xml.h"

#include <QAction>
#include <QDir>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

class Localized : public MainFormFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void ChooseLanguage(const QString& Name) {
        QDir().mkpath(QFileInfo(SettingsFile()).absolutePath());
        WriteFile(SettingsFile(),
                  "<demlor_settings><language>" + Name.toUtf8() + "</language></demlor_settings>");
    }
    static TLanguageFile Shipped(const QString& Name) {
        return LoadLanguageFile(QStringLiteral(PX_BIN_DIR "/") + Name + ".xml",
                                [](const QString& Line) { ADD_FAILURE() << Line.toStdString(); });
    }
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
    }
};

TEST_P(Localized, WindowShowsTheLanguagesTexts) {
    const QString name = QString::fromLatin1(GetParam());
    const TLanguageFile language = Shipped(name);
    ASSERT_TRUE(language.Applied);
    ChooseLanguage(name);
    TMainForm& form = Start();
    ASSERT_TRUE(form.IsLoaded());
    ExpectTexts(language.Texts);
    if (name != QLatin1String("english")) {
        EXPECT_NE(Find<QAction>("ACConnect")->text(), QStringLiteral("Connect"));
    }
    EXPECT_EQ(Find<TComConfigForm>("ComConfigForm")->windowTitle(), language.ComDriverTexts.Text("caption"));
    // The runtime and the protocol plug-in took their documents: their own texts are now the file's.
    for (const auto& [document, current] :
         {std::pair{language.RuntimeLocalization, form.Session().RuntimeLocalization()},
          std::pair{language.PrtQmkLocalization, form.Session().ProtocolLocalization()}}) {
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
}

INSTANTIATE_TEST_SUITE_P(Shipped, Localized,
                         ::testing::Values("english", "german", "czech", "polish", "russian"));

using LocalizedFallback = Localized;

// A language without a file, and a file of another kind, leave the built-in English texts.
TEST_F(LocalizedFallback, MissingOrForeignFileKeepsEnglish) {
    QTemporaryDir program;
    for (const char* name : {"px_runtime.so", "drvcom.so", "prtqmk.so", "appcodecqm_qmf.so"})
        ASSERT_TRUE(QFile::link(QStringLiteral(PX_BIN_DIR "/") + name, program.filePath(name)));
    for (const QByteArray& custom :
         {QByteArray(), QByteArray("<other><connect>Verbinden</connect></other>")}) {
        if (!custom.isEmpty())
            WriteFile(program.filePath("custom.xml"), custom);
        ChooseLanguage(QStringLiteral("custom"));
        TMainForm& form = Start({}, program.path() + '/');
        ASSERT_TRUE(form.IsLoaded());
        ExpectTexts(TLanguageTexts{});
        FForm.reset();
    }
}

} // namespace
