#pragma once
// The per-user settings file demlor.xml (root demlor_settings), read and written without
// widgets: folders, language, write options, the last connection and each driver's own
// configuration. A password is never part of it.
#include "XmlFiles.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

inline const std::string KSettingsRoot = "demlor_settings";
inline const std::string KDriverConfigRoot = "serial_driver_configuration";

struct TDriverSettings {
    std::string Path;   // the driver's identifier in the driver list
    std::string Config; // its configuration document as the driver saves it
    bool operator==(const TDriverSettings&) const = default;
};

// Absent values stay empty: the window keeps its own default for them.
struct TDemlorSettings {
    std::optional<QString> OpenFolder, SaveFolder, Language, LoginUser;
    std::optional<int> DefaultTab;
    std::optional<bool> ResetOnWrite, WasConnected;
    std::vector<TDriverSettings> Drivers;
    bool operator==(const TDemlorSettings&) const = default;
};

// A damaged file gives what was read before the damage (Message says why); a file with
// another root gives nothing. A number that cannot be read counts as absent; a driver
// configuration that could not be written back is left out (Failed, Message says which).
TXmlLoad ReadSettingsFile(const QString& FileName, TDemlorSettings& Settings, QString* Message);
// Written atomically; a driver configuration that is not a document is left out.
bool WriteSettingsFile(const QString& FileName, const TDemlorSettings& Settings, QString* Error);
