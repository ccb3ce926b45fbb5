// The per-user settings file demlor.xml, the command-line options and the interface language.
#include "ComConfig.h"
#include "DlgProgress.h"
#include "Language.h"
#include "LanguageFile.h"
#include "Main.h"
#include "MessageBox.h"
#include "OtherPage.h"
#include "PluginDefaults.h"
#include "SettingsFile.h"

#include <QAction>
#include <QFileInfo>
#include <QTabWidget>

namespace {

// An empty name gives the fallback; "/a/b/x.dmr" gives "/a/b/".
QString FolderOf(const QString& FileName, const QString& Fallback) {
    if (FileName.isEmpty())
        return Fallback;
    return QFileInfo(FileName).absolutePath() + '/';
}

} // namespace

void TMainForm::ParseArguments() {
    QStringList rest;
    // Takes both "--port X" and "--port=X"; a later option wins. A "--port" with no following
    // value is not treated as an option and stays in the remaining arguments.
    for (qsizetype i = 0; i < FArguments.size(); ++i) {
        if (FArguments[i] == QLatin1String("--port") && i + 1 < FArguments.size())
            FPortOption = FArguments[++i];
        else if (FArguments[i].startsWith(QLatin1String("--port=")))
            FPortOption = FArguments[i].mid(7);
        else
            rest << FArguments[i];
    }
    FArguments = rest;
}

void TMainForm::ReadSettings() {
    // Each field is applied only when the file has it; a missing field leaves the current value
    // alone.
    TDemlorSettings settings;
    QString error;
    if (ReadSettingsFile(FPaths.SettingsFile, settings, &error) != TXmlLoad::Loaded)
        Log(llWarning, QStringLiteral("Settings file %1: %2").arg(FPaths.SettingsFile, error));
    // A damaged file: whatever was read before the damage is still applied.
    FOpenFolder = settings.OpenFolder.value_or(FOpenFolder);
    FSaveFolder = settings.SaveFolder.value_or(FSaveFolder);
    // Only a known name may select a language file; anything else counts as absent.
    if (settings.Language)
        FLanguage = IsKnownLanguage(*settings.Language) ? *settings.Language : QString();
    if (settings.ResetOnWrite)
        FOtherPage->SetResetOnWrite(*settings.ResetOnWrite);
    if (settings.DefaultTab)
        FDefaultTab = std::clamp(*settings.DefaultTab, 0, PCConfig->count() - 1);
    if (settings.WasConnected)
        FSession.SetWasConnected(*settings.WasConnected);
    if (settings.LoginUser)
        FSession.SetLogin({*settings.LoginUser, QString()});
    for (const TDriverSettings& driver : settings.Drivers)
        if (const int32_t index = FSession.Drivers()->Find(driver.Path); index >= 0)
            FSession.Drivers()->LoadConfig(index, driver.Config);
}

void TMainForm::WriteSettings() {
    TDemlorSettings settings;
    // The folder of the last file opened or saved in this run, or the current folder when there
    // was none.
    settings.OpenFolder = FolderOf(FLastOpenFile, FOpenFolder);
    settings.SaveFolder = FolderOf(FLastSaveFile, FSaveFolder);
    settings.Language = FLanguage;
    settings.ResetOnWrite = FOtherPage->ResetOnWrite();
    settings.DefaultTab = FDefaultTab;
    settings.WasConnected = FSession.WasConnected();
    // An exception stops the driver list at the drivers saved so far; it is logged and the file is
    // still written.
    try {
        const int32_t count = FSession.Drivers()->Count();
        for (int32_t i = 0; i < count; ++i) {
            TDriverSettings driver{FSession.Drivers()->Id(i), {}};
            FSession.Drivers()->SaveConfig(i, driver.Config);
            settings.Drivers.push_back(std::move(driver));
        }
    } catch (const std::exception& e) {
        Log(llError, QString::fromUtf8(e.what()));
    }
    // The user name only: a password is never written.
    settings.LoginUser = FSession.Login().Username;
    QString error;
    if (!WriteSettingsFile(FPaths.SettingsFile, settings, &error))
        ShowMessage(this, TMsgIcon::Stop,
                    QStringLiteral("Cannot write the settings file %1: %2").arg(FPaths.SettingsFile, error));
}

QString TMainForm::DriverConfig() {
    std::string config;
    const int32_t driver = FSession.DriverIndex();
    // The driver's saved text is used only when it contains the expected root element; otherwise,
    // or without a driver, the built-in default text is returned.
    if (driver >= 0 && FSession.Drivers()->SaveConfig(driver, config) &&
        config.find("<" + KDriverConfigRoot) != std::string::npos)
        return QString::fromStdString(config);
    return QString::fromLatin1(KDefaultDriverConfig);
}

QString TMainForm::ConfiguredPort() {
    TXml xml(TXmlDialect::Configurator);
    // An empty result means the text did not parse or has no port entry.
    if (!xml.TrySetText(DriverConfig().toStdString()) || !xml.Root())
        return {};
    const TXmlNode* port = xml.Root()->FindChild("port");
    return port ? QString::fromStdString(port->AsDisplayString()).trimmed() : QString();
}

// The serial port given on the command line replaces the port of the driver's configuration.
void TMainForm::ApplyPortOption() {
    const int32_t driver = FSession.DriverIndex();
    // Nothing happens without a port on the command line or a selected driver.
    if (FPortOption.isEmpty() || driver < 0)
        return;
    TXml xml(TXmlDialect::Configurator);
    if (!xml.TrySetText(DriverConfig().toStdString()) || !xml.Root())
        return;
    TXmlNode* port = xml.Root()->FindChild("port");
    // A configuration without a port entry gets one, so the option always takes effect.
    if (!port)
        port = xml.Root()->Children().Add("port");
    port->SetAsDisplayString(FPortOption.toStdString());
    FSession.Drivers()->LoadConfig(driver, xml.Text());
}

// The language in force: its file's texts over the built-in ones, passed to every page, the
// message boxes, the log, the runtime, the protocol plug-in and the connection dialog.
TLanguageFile TMainForm::ReadLanguage() {
    // Without a stored choice, the system's language is used; no file for it gives an empty
    // language file, so only the built-in texts count.
    if (FLanguage.isEmpty())
        FLanguage = SystemLanguageName();
    const QString file = LanguageFile(FPaths.ProgramFolder, FLanguage);
    TLanguageFile language =
        file.isEmpty() ? TLanguageFile{}
                       : LoadLanguageFile(file, [this](const QString& Line) { Log(llWarning, Line); });
    FTexts = language.Texts;
    return language;
}

void TMainForm::ApplyLanguage(const TLanguageFile& Language) {
    // Localization problems in the runtime and protocol texts are written to the log as warnings.
    const auto log = [this](const QString& Line) { Log(llWarning, Line); };
    SetMessageButtons({FTexts.Text("btn_yes"), FTexts.Text("btn_no")});
    SetUnits(UnitWords(FTexts));
    LocalizeWindow();
    for (TPage* page : FPages)
        page->Localize(FTexts);
    FSession.LoadRuntimeLocalization(
        CheckedLocalization(Language.RuntimeLocalization, FSession.RuntimeLocalization(), log));
    FSession.LoadProtocolLocalization(
        CheckedLocalization(Language.PrtQmkLocalization, FSession.ProtocolLocalization(), log));
    FComConfig->Localize(Language.ComDriverTexts);
    // The Other page shows the language only when it is one of its choices.
    if (const int choice = LanguageChoice(FLanguage); choice >= 0)
        FOtherPage->SetLanguageIndex(choice);
}

void TMainForm::LocalizeWindow() {
    // ACSwitchIE starts with the wireless caption, matching the internal view that every window
    // starts in.
    const std::pair<QAction*, const char*> actions[] = {{ACConnect, "connect"},
                                                        {ACDisconnect, "disconnect"},
                                                        {ACConfig, "config"},
                                                        {ACOpen, "open"},
                                                        {ACSave, "save"},
                                                        {ACRead, "read"},
                                                        {ACWrite, "write"},
                                                        {ACExit, "close"},
                                                        {ACSetDefaults, "setdefaults"},
                                                        {ACFWUpdate, "ose_firmwareupdate"},
                                                        {ACSwitchIE, "enc_out_wls"}};
    for (const auto& [action, key] : actions)
        action->setText(FTexts.Text(key));
    const std::pair<int, const char*> tabs[] = {{FTabInput, "inputsettings"},
                                                {FTabOutputs, "outputsettings"},
                                                {FTabSchedules, "time_schedules"},
                                                {FTabOther, "other_settings"},
                                                {FTabStatistics, "stat"},
                                                {FTabRC, "rc"},
                                                {FTabLog, "log"}};
    for (const auto& [tab, key] : tabs)
        PCConfig->setTabText(tab, FTexts.Text(key));
    // The progress dialog takes the same texts for the figures in its frames.
    FProgress->Localize(FTexts);
}
