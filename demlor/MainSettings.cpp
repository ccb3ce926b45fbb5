// The per-user settings file demlor.xml, the command-line options and the interface language.
#include "DemlorXml.h"
#include "Language.h"
#include "Main.h"
#include "MessageBox.h"
#include "PluginDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QTabWidget>

namespace {

// KDriverConfigRoot is the element name of a driver's configuration block. ReadSettings looks for
// it, and ApplyPortOption tests the saved configuration for it.
const QString KSettingsRoot = QStringLiteral("demlor_settings");
const QString KDriverConfigRoot = QStringLiteral("serial_driver_configuration");

// A null node or text that is not an integer gives nullopt. Surrounding whitespace is trimmed, so
// " 3 " reads as 3 while "3x" reads as nullopt.
std::optional<int> ReadInt(const TDemlorXmlNode* Node) {
    if (!Node)
        return std::nullopt;
    bool ok = false;
    const int value = Node->AsDisplayString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The folder keeps a trailing '/'; an empty file name returns Fallback unchanged.
QString FolderOf(const QString& FileName, const QString& Fallback) {
    if (FileName.isEmpty())
        return Fallback;
    return QFileInfo(FileName).absolutePath() + '/';
}

} // namespace

void TMainForm::ParseArguments() {
    QStringList rest;
    for (qsizetype i = 0; i < FArguments.size(); ++i) {
        // Both "--port COM3" and "--port=COM3" are accepted, and the last one wins. A "--port"
        // with no following value stays in the remaining arguments.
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
    TDemlorXml xml;
    // Settings are read only when a root exists. An element that is absent leaves the current
    // value as it is.
    if (!xml.LoadFromFile(FPaths.SettingsFile) && !xml.Root())
        return;
    const TDemlorXmlNode* root = xml.Root();
    if (!root || root->Name() != KSettingsRoot)
        return;
    if (const TDemlorXmlNode* node = root->Child(QStringLiteral("open_folder")))
        FOpenFolder = node->AsDisplayString();
    if (const TDemlorXmlNode* node = root->Child(QStringLiteral("save_folder")))
        FSaveFolder = node->AsDisplayString();
    if (const TDemlorXmlNode* node = root->Child(QStringLiteral("language"))) {
        // Only a known name may select a language file; anything else counts as absent.
        const QString name = node->AsDisplayString();
        FLanguage = IsKnownLanguage(name) ? name : QString();
    }
    if (const auto reset = ReadInt(root->Child(QStringLiteral("reset"))))
        CBReset->setChecked(*reset != 0);
    if (const TDemlorXmlNode* node = root->Child(QStringLiteral("default_tab")))
        FDefaultTab = std::clamp(ReadInt(node).value_or(FTabOutputs), 0, PCConfig->count() - 1);
    if (const TDemlorXmlNode* node = root->Child(QStringLiteral("was_connected")))
        FWasConnected = ReadInt(node).value_or(0) != 0;
    if (const TDemlorXmlNode* node = root->Child(QStringLiteral("login_user")))
        FLogin.Username = node->AsDisplayString();
    if (const TDemlorXmlNode* drivers = root->Child(QStringLiteral("device_drivers"))) {
        for (const auto& driver : drivers->Children()) {
            if (driver->Name() != QLatin1String("device_driver"))
                continue;
            const TDemlorXmlNode* path = driver->Child(QStringLiteral("path"));
            // A driver whose path is unknown to FDrivers, or that has no configuration block, is
            // skipped. The block is copied into its own document so LoadConfig receives it as a
            // standalone XML text.
            const int32_t index = path ? FDrivers->Find(path->AsDisplayString().toStdString()) : -1;
            const TDemlorXmlNode* config = driver->Child(KDriverConfigRoot);
            if (index < 0 || !config)
                continue;
            TDemlorXml part;
            part.Nodes().AddCopy(*config);
            FDrivers->LoadConfig(index, part.Text().toStdString());
        }
    }
}

void TMainForm::WriteSettings() {
    TDemlorXml xml;
    xml.SetEncoding(QStringLiteral("UTF-8"));
    TDemlorXmlNode* root = xml.AddRoot(KSettingsRoot);
    // A file opened or saved in this session decides the folder; otherwise the folder read at
    // startup is written back.
    root->Add(QStringLiteral("open_folder"))->SetAsDisplayString(FolderOf(FLastOpenFile, FOpenFolder));
    root->Add(QStringLiteral("save_folder"))->SetAsDisplayString(FolderOf(FLastSaveFile, FSaveFolder));
    root->Add(QStringLiteral("language"))->SetAsDisplayString(FLanguage);
    root->Add(QStringLiteral("reset"))
        ->SetAsString(CBReset->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    root->Add(QStringLiteral("default_tab"))->SetAsString(QString::number(FDefaultTab));
    root->Add(QStringLiteral("was_connected"))
        ->SetAsString(FWasConnected ? QStringLiteral("1") : QStringLiteral("0"));
    TDemlorXmlNode* drivers = root->Add(QStringLiteral("device_drivers"));
    try {
        const int32_t count = FDrivers->Count();
        for (int32_t i = 0; i < count; ++i) {
            TDemlorXmlNode* driver = drivers->Add(QStringLiteral("device_driver"));
            driver->Add(QStringLiteral("path"))->SetAsDisplayString(QString::fromStdString(FDrivers->Id(i)));
            std::string config;
            // A driver whose configuration cannot be saved or parsed is still written, with its
            // path element only.
            if (!FDrivers->SaveConfig(i, config))
                continue;
            TDemlorXml part;
            if (!part.SetText(QString::fromStdString(config)))
                continue;
            // The configuration's top-level nodes are copied as they are, so its root element
            // keeps the name that ReadSettings looks for.
            for (const auto& node : part.Nodes().Children())
                driver->AddCopy(*node);
        }
    } catch (const std::exception& e) {
        // A driver failure is logged, and the rest of the settings file is still written.
        Log(llError, QString::fromUtf8(e.what()));
    }
    // The user name only: a password is never written.
    root->Add(QStringLiteral("login_user"))->SetAsDisplayString(FLogin.Username);
    QString error;
    if (!xml.SaveToFile(FPaths.SettingsFile, &error))
        ShowMessage(this, TMsgIcon::Stop,
                    QStringLiteral("Cannot write the settings file %1: %2").arg(FPaths.SettingsFile, error));
}

// The serial port given on the command line replaces the port of the driver's configuration.
void TMainForm::ApplyPortOption() {
    // This applies only when a port was given and the USB driver index is valid.
    if (FPortOption.isEmpty() || FIndDrvUSB < 0)
        return;
    std::string config;
    QString text = QString::fromLatin1(KDefaultDriverConfig);
    // The driver's current configuration is used only if it holds a serial configuration element;
    // otherwise KDefaultDriverConfig is the starting point.
    if (FDrivers->SaveConfig(FIndDrvUSB, config) &&
        config.find("<serial_driver_configuration") != std::string::npos)
        text = QString::fromStdString(config);
    TDemlorXml xml;
    if (!xml.SetText(text) || !xml.Root())
        return;
    // An existing port element is overwritten; if there is none, one is added.
    TDemlorXmlNode* port = xml.Root()->Child(QStringLiteral("port"));
    if (!port)
        port = xml.Root()->Add(QStringLiteral("port"));
    port->SetAsDisplayString(FPortOption);
    FDrivers->LoadConfig(FIndDrvUSB, xml.Text().toStdString());
}

void TMainForm::ApplyLanguage() {
    // An empty language, including a stored name that was not recognised, falls back to the system
    // language. A negative choice leaves the combo box unchanged.
    if (FLanguage.isEmpty())
        FLanguage = SystemLanguage();
    const int choice = LanguageChoice(FLanguage);
    if (choice >= 0)
        CoBLanguage->setCurrentIndex(choice);
}
