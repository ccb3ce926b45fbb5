/*
 * Reads and writes the per-user settings document as a tree of named child elements under one
 * root. Each scalar setting is an optional text element: it is written only when it has a value,
 * and it reads back as empty when missing or unreadable, so writing and then reading gives the
 * same settings. Each driver configuration travels as a sub-document. On writing it is parsed and
 * its nodes are copied under a device_driver element. On reading, the node named KDriverConfigRoot
 * is copied into a separate document and turned back into text.
 */
#include "SettingsFile.h"

namespace {

QString TextOf(const TXmlNode& Node) {
    return QString::fromStdString(Node.AsDisplayString());
}

std::optional<QString> ReadText(const TXmlNode& Root, const char* Name) {
    const TXmlNode* node = Root.FindChild(Name);
    return node ? std::optional<QString>(TextOf(*node)) : std::nullopt;
}

std::optional<int> ReadInt(const TXmlNode& Root, const char* Name) {
    const TXmlNode* node = Root.FindChild(Name);
    if (!node)
        return std::nullopt;
    // Blanks are trimmed first; text such as "abc" leaves ok false, so the value counts as absent
    // rather than zero.
    bool ok = false;
    const int value = TextOf(*node).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<bool> ReadFlag(const TXmlNode& Root, const char* Name) {
    // Any readable non-zero number is true, so "2" and "-1" read as true, "0" as false and "yes"
    // as absent.
    const std::optional<int> value = ReadInt(Root, Name);
    return value ? std::optional<bool>(*value != 0) : std::nullopt;
}

// A driver configuration whose tags would not read back as written is left out, in words.
std::vector<TDriverSettings> ReadDrivers(const TXmlNode& Root, QString* Message) {
    std::vector<TDriverSettings> drivers;
    const TXmlNode* list = Root.FindChild("device_drivers");
    if (!list)
        return drivers;
    for (const auto& driver : list->Children()) {
        const TXmlNode* path = driver->FindChild("path");
        const TXmlNode* config = driver->FindChild(KDriverConfigRoot);
        // Elements with another name, or without a path or configuration child, are skipped
        // without a message; only a failed conversion below is reported.
        if (driver->Name() != "device_driver" || !path || !config)
            continue;
        // The configuration node becomes the root of its own document so that Text() yields it on
        // its own; if a later driver also fails, its message replaces the earlier one.
        TXml part(TXmlDialect::Configurator);
        part.Nodes().Add(config->Name())->Assign(*config);
        try {
            drivers.push_back({path->AsDisplayString(), part.Text()});
        } catch (const EXmlError& e) {
            if (Message)
                *Message = QStringLiteral("the configuration of driver %1 was not read: %2")
                               .arg(TextOf(*path), QString::fromStdString(e.what()));
        }
    }
    return drivers;
}

void AddText(TXmlNode& Parent, const std::string& Name, const QString& Text) {
    Parent.Children().Add(Name)->SetAsDisplayString(Text.toStdString());
}

void AddOptional(TXmlNode& Parent, const std::string& Name, const std::optional<QString>& Text) {
    if (Text)
        AddText(Parent, Name, *Text);
}

void AddOptional(TXmlNode& Parent, const std::string& Name, const std::optional<int>& Value) {
    if (Value)
        AddText(Parent, Name, QString::number(*Value));
}

void AddOptional(TXmlNode& Parent, const std::string& Name, const std::optional<bool>& Value) {
    if (Value)
        AddText(Parent, Name, *Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void AddDrivers(TXmlNode& Root, const std::vector<TDriverSettings>& Drivers) {
    TXmlNode* list = Root.Children().Add("device_drivers");
    for (const TDriverSettings& settings : Drivers) {
        TXmlNode* driver = list->Children().Add("device_driver");
        AddText(*driver, "path", QString::fromStdString(settings.Path));
        TXml part(TXmlDialect::Configurator);
        // When the stored text does not parse, the device_driver element keeps only its path, and
        // ReadDrivers later skips it for lacking a configuration.
        if (part.TrySetText(settings.Config))
            for (const auto& node : part.Nodes())
                driver->Children().Add(node->Name())->Assign(*node);
    }
}

} // namespace

TXmlLoad ReadSettingsFile(const QString& FileName, TDemlorSettings& Settings, QString* Message) {
    TXml xml(TXmlDialect::Configurator);
    const TXmlLoad load = LoadXmlFile(xml, FileName, Message);
    const TXmlNode* root = xml.Root();
    // A file without a root, or with another root, leaves Settings untouched and returns the
    // load's own result.
    if (!root || root->Name() != KSettingsRoot)
        return load;
    // Each field is assigned even when its element is absent, so a value Settings held before the
    // call becomes empty.
    Settings.OpenFolder = ReadText(*root, "open_folder");
    Settings.SaveFolder = ReadText(*root, "save_folder");
    Settings.Language = ReadText(*root, "language");
    Settings.ResetOnWrite = ReadFlag(*root, "reset");
    Settings.DefaultTab = ReadInt(*root, "default_tab");
    Settings.WasConnected = ReadFlag(*root, "was_connected");
    Settings.LoginUser = ReadText(*root, "login_user");
    QString problem;
    Settings.Drivers = ReadDrivers(*root, &problem);
    // A driver problem turns only a cleanly loaded file into Failed; when loading already went
    // wrong, its status and Message are kept.
    if (problem.isEmpty() || load != TXmlLoad::Loaded)
        return load;
    if (Message)
        *Message = problem;
    return TXmlLoad::Failed;
}

bool WriteSettingsFile(const QString& FileName, const TDemlorSettings& Settings, QString* Error) {
    TXml xml(TXmlDialect::Configurator);
    xml.SetEncoding("UTF-8");
    TXmlNode& root = *xml.Nodes().Add(KSettingsRoot);
    AddOptional(root, "open_folder", Settings.OpenFolder);
    AddOptional(root, "save_folder", Settings.SaveFolder);
    AddOptional(root, "language", Settings.Language);
    AddOptional(root, "reset", Settings.ResetOnWrite);
    AddOptional(root, "default_tab", Settings.DefaultTab);
    AddOptional(root, "was_connected", Settings.WasConnected);
    AddDrivers(root, Settings.Drivers);
    AddOptional(root, "login_user", Settings.LoginUser);
    return SaveXmlFile(xml, FileName, Error);
}
