// The per-user settings file demlor.xml, the command-line options and the interface language.
#include "ComConfig.h"
#include "DlgProgress.h"
#include "Language.h"
#include "LanguageFile.h"
#include "Main.h"
#include "MessageBox.h"
#include "OtherPage.h"
#include "PluginDefaults.h"
#include "XmlFiles.h"

#include <QAction>
#include <QFileInfo>
#include <QTabWidget>

namespace {

const std::string KSettingsRoot = "demlor_settings";
const std::string KDriverConfigRoot = "serial_driver_configuration";

QString TextOf(const TXmlNode* Node) {
    return QString::fromStdString(Node->AsDisplayString());
}

std::optional<int> ReadInt(const TXmlNode* Node) {
    if (!Node)
        return std::nullopt;
    bool ok = false;
    const int value = TextOf(Node).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString FolderOf(const QString& FileName, const QString& Fallback) {
    if (FileName.isEmpty())
        return Fallback;
    return QFileInfo(FileName).absolutePath() + '/';
}

void AddText(TXmlNode* Parent, const std::string& Name, const QString& Text) {
    Parent->Children().Add(Name)->SetAsDisplayString(Text.toStdString());
}

void AddCopy(TXmlNode* Parent, const TXmlNode& Source) {
    Parent->Children().Add(Source.Name())->Assign(Source);
}

} // namespace

void TMainForm::ParseArguments() {
    QStringList rest;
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
    TXml xml(TXmlDialect::Configurator);
    QString error;
    if (LoadXmlFile(xml, FPaths.SettingsFile, &error) != TXmlLoad::Loaded)
        Log(llWarning, QStringLiteral("Settings file %1: %2").arg(FPaths.SettingsFile, error));
    // A damaged file: whatever was read before the damage is still applied.
    const TXmlNode* root = xml.Root();
    if (!root || root->Name() != KSettingsRoot)
        return;
    if (const TXmlNode* node = root->FindChild("open_folder"))
        FOpenFolder = TextOf(node);
    if (const TXmlNode* node = root->FindChild("save_folder"))
        FSaveFolder = TextOf(node);
    if (const TXmlNode* node = root->FindChild("language")) {
        // Only a known name may select a language file; anything else counts as absent.
        const QString name = TextOf(node);
        FLanguage = IsKnownLanguage(name) ? name : QString();
    }
    if (const auto reset = ReadInt(root->FindChild("reset")))
        FOtherPage->SetResetOnWrite(*reset != 0);
    if (const TXmlNode* node = root->FindChild("default_tab"))
        FDefaultTab = std::clamp(ReadInt(node).value_or(FTabOutputs), 0, PCConfig->count() - 1);
    if (const TXmlNode* node = root->FindChild("was_connected"))
        FSession.SetWasConnected(ReadInt(node).value_or(0) != 0);
    if (const TXmlNode* node = root->FindChild("login_user"))
        FSession.SetLogin({TextOf(node), QString()});
    const TXmlNode* drivers = root->FindChild("device_drivers");
    if (!drivers)
        return;
    for (const auto& driver : drivers->Children()) {
        if (driver->Name() != "device_driver")
            continue;
        const TXmlNode* path = driver->FindChild("path");
        const int32_t index = path ? FSession.Drivers()->Find(path->AsDisplayString()) : -1;
        const TXmlNode* config = driver->FindChild(KDriverConfigRoot);
        if (index < 0 || !config)
            continue;
        TXml part(TXmlDialect::Configurator);
        part.Nodes().Add(config->Name())->Assign(*config);
        FSession.Drivers()->LoadConfig(index, part.Text());
    }
}

void TMainForm::WriteSettings() {
    TXml xml(TXmlDialect::Configurator);
    xml.SetEncoding("UTF-8");
    TXmlNode* root = xml.Nodes().Add(KSettingsRoot);
    AddText(root, "open_folder", FolderOf(FLastOpenFile, FOpenFolder));
    AddText(root, "save_folder", FolderOf(FLastSaveFile, FSaveFolder));
    AddText(root, "language", FLanguage);
    AddText(root, "reset", FOtherPage->ResetOnWrite() ? QStringLiteral("1") : QStringLiteral("0"));
    AddText(root, "default_tab", QString::number(FDefaultTab));
    AddText(root, "was_connected", FSession.WasConnected() ? QStringLiteral("1") : QStringLiteral("0"));
    TXmlNode* drivers = root->Children().Add("device_drivers");
    try {
        const int32_t count = FSession.Drivers()->Count();
        for (int32_t i = 0; i < count; ++i) {
            TXmlNode* driver = drivers->Children().Add("device_driver");
            AddText(driver, "path", QString::fromStdString(FSession.Drivers()->Id(i)));
            std::string config;
            TXml part(TXmlDialect::Configurator);
            if (FSession.Drivers()->SaveConfig(i, config) && part.TrySetText(config))
                for (const auto& node : part.Nodes())
                    AddCopy(driver, *node);
        }
    } catch (const std::exception& e) {
        Log(llError, QString::fromUtf8(e.what()));
    }
    // The user name only: a password is never written.
    AddText(root, "login_user", FSession.Login().Username);
    QString error;
    if (!SaveXmlFile(xml, FPaths.SettingsFile, &error))
        ShowMessage(this, TMsgIcon::Stop,
                    QStringLiteral("Cannot write the settings file %1: %2").arg(FPaths.SettingsFile, error));
}

QString TMainForm::DriverConfig() {
    std::string config;
    const int32_t driver = FSession.DriverIndex();
    if (driver >= 0 && FSession.Drivers()->SaveConfig(driver, config) &&
        config.find("<" + KDriverConfigRoot) != std::string::npos)
        return QString::fromStdString(config);
    return QString::fromLatin1(KDefaultDriverConfig);
}

QString TMainForm::ConfiguredPort() {
    TXml xml(TXmlDialect::Configurator);
    if (!xml.TrySetText(DriverConfig().toStdString()) || !xml.Root())
        return {};
    const TXmlNode* port = xml.Root()->FindChild("port");
    return port ? TextOf(port).trimmed() : QString();
}

// The serial port given on the command line replaces the port of the driver's configuration.
void TMainForm::ApplyPortOption() {
    const int32_t driver = FSession.DriverIndex();
    if (FPortOption.isEmpty() || driver < 0)
        return;
    TXml xml(TXmlDialect::Configurator);
    if (!xml.TrySetText(DriverConfig().toStdString()) || !xml.Root())
        return;
    TXmlNode* port = xml.Root()->FindChild("port");
    if (!port)
        port = xml.Root()->Children().Add("port");
    port->SetAsDisplayString(FPortOption.toStdString());
    FSession.Drivers()->LoadConfig(driver, xml.Text());
}

// The language in force: its file's texts over the built-in ones, passed to every page, the
// message boxes, the log, the runtime, the protocol plug-in and the connection dialog.
void TMainForm::ApplyLanguage() {
    if (FLanguage.isEmpty())
        FLanguage = SystemLanguageName();
    const auto log = [this](const QString& Line) { Log(llWarning, Line); };
    const QString file = LanguageFile(FPaths.ProgramFolder, FLanguage);
    const TLanguageFile language = file.isEmpty() ? TLanguageFile{} : LoadLanguageFile(file, log);
    FTexts = language.Texts;
    SetMessageButtons({FTexts.Text("btn_yes"), FTexts.Text("btn_no")});
    LocalizeWindow();
    for (TPage* page : FPages)
        page->Localize(FTexts);
    FSession.LoadRuntimeLocalization(
        CheckedLocalization(language.RuntimeLocalization, FSession.RuntimeLocalization(), log));
    FSession.LoadProtocolLocalization(
        CheckedLocalization(language.PrtQmkLocalization, FSession.ProtocolLocalization(), log));
    FComConfig->Localize(language.ComDriverTexts);
    if (const int choice = LanguageChoice(FLanguage); choice >= 0)
        FOtherPage->SetLanguageIndex(choice);
}

void TMainForm::LocalizeWindow() {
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
    const std::pair<int, const char*> tabs[] = {
        {FTabInput, "inputsettings"},  {FTabOutputs, "outputsettings"}, {FTabSchedules, "time_schedules"},
        {FTabOther, "other_settings"}, {FTabStatistics, "stat"},        {FTabLog, "log"}};
    for (const auto& [tab, key] : tabs)
        PCConfig->setTabText(tab, FTexts.Text(key));
    FProgress->setWindowTitle(FTexts.Text("processing"));
}
