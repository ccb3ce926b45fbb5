#pragma once
// The communication thread's private copy of its project's communication profiles, the
// default profile used where a system has none, and the plug-in lists the profiles name
// plug-ins from, under one lock. Readers get the values they need as a copy.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "TargetInfo.h"
#include "base/Base.h"

class TComProfile;
class TComProfiles;
class TPlugin;
class TPluginList;

// The numbers and switches of one system's communication profile: what the thread asks for on
// every exchange and the host on every tick, so they are copied without the texts.
struct TComProfileNumbers {
    bool Found = false; // an active profile exists (else these are the defaults)
    bool AutoSwitchMode = false;
    int32_t DataFillIn = 3;
    bool LogCommunication = false;
    int32_t MaxCollectionSize = 512;
    int32_t ReadRetryCount = 5;
    bool ReadTargetInfo = true;
    int32_t ReconnectCount = 10;
    int32_t ThreadSlowDown = 0;
    bool SortAppSegments = true;
    TTargetMode TargetMode = tmApplication;
    int32_t WriteRetryCount = 5;
};

// All settings of one system's communication profile that the thread works with.
struct TComProfileValues : TComProfileNumbers {
    std::string ExpectedTargetName;
    std::string ProtocolID, ProtocolPropString;
    std::string DriverID, DriverPropString;
};

// A change of the profile list, reported to the host after the lock is released.
using TComProfileEvent = std::pair<TGlobalEventType, void*>;

class TComProfileStore {
public:
    TComProfileStore();
    ~TComProfileStore();
    TComProfileStore(const TComProfileStore&) = delete;
    TComProfileStore& operator=(const TComProfileStore&) = delete;

    // The active profile's values of the system, else the default profile's.
    TComProfileValues Values(int32_t ASystemID) const;
    TComProfileNumbers Numbers(int32_t ASystemID) const;
    void SetPluginLists(TPluginList* AProtocols, TPluginList* ADrivers, TPluginList* AAppCodecs);
    // Replaces the system's profiles by those of AProfiles, without change reports.
    void Load(int32_t ASystemID, const TComProfiles& AProfiles);
    void Save(int32_t ASystemID, TComProfiles& AProfiles) const;
    bool Equal(int32_t ASystemID, const TComProfiles& AProfiles) const;
    // Activates the system's first profile of that target mode; false when it has none.
    // The change reports the switch raised are appended to AEvents.
    bool SwitchTargetMode(int32_t ASystemID, TTargetMode AMode, std::vector<TComProfileEvent>& AEvents);

    // Plug-ins by ID (letter case and identifier spelling ignored); null when not found.
    std::shared_ptr<TPlugin> FindProtocol(const std::string& AID) const;
    std::shared_ptr<TPlugin> FindDriver(const std::string& AID) const;
    std::shared_ptr<TPlugin> FindAppCodec(const std::string& AID) const;

private:
    // The system's active profile, else the default one (AFound false); FSync held.
    const TComProfile& InUse(int32_t ASystemID, bool& AFound) const;
    std::shared_ptr<TPlugin> Find(TPluginList* TComProfileStore::*AList, const std::string& AID) const;

    mutable std::mutex FSync;
    std::unique_ptr<TComProfiles> FProfiles;
    std::unique_ptr<TComProfile> FDefault;
    TPluginList* FProtocols = nullptr;
    TPluginList* FDrivers = nullptr;
    TPluginList* FAppCodecs = nullptr;
};
