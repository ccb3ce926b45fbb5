#pragma once
// The process-wide settings: general options, the communication profiles every new
// project starts from, the host's window options (kept and handed back unchanged) and
// the project logins. Element "global_settings".
#include "ComProfiles.h"
#include "GeneralOptions.h"
#include "ProjectLogins.h"

#include <memory>
#include <string>

class TXmlNode;

class TSettings {
public:
    TSettings();
    ~TSettings();
    TSettings(const TSettings&) = delete;
    TSettings& operator=(const TSettings&) = delete;

    TGeneralOptions& GeneralOptions() { return FGeneralOptions; }
    TComProfiles& ComProfiles() { return FComProfiles; }
    TProjectLogins& ProjectLogins() { return FProjectLogins; }
    // The stored element of one of the window options ("table_options", ...); null when none.
    const TXmlNode* WindowOptions(const std::string& AName) const;

    void Save(TXmlNode& ANode) const;
    void Load(const TXmlNode& ANode);

private:
    TGeneralOptions FGeneralOptions;
    TComProfiles FComProfiles;
    std::unique_ptr<TXmlNode> FWindowOptions; // holds the five window option elements
    TProjectLogins FProjectLogins;
};
