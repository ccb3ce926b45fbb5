// The thread's private communication profiles, the plug-ins they name, and target modes.
#include "ComMessages.h"
#include "ComThread.h"
#include "PluginDriver.h"
#include "base/Identifiers.h"
#include "plugins/PluginList.h"
#include "plugins/PluginProtocol.h"
#include "settings/ComProfiles.h"

namespace {
// Profiles hold normalized identifiers, plug-ins report theirs as they are.
std::shared_ptr<TPlugin> FindPlugin(const TPluginList* AList, const std::string& AID) {
    if (!AList || AID.empty())
        return nullptr;
    if (auto plugin = AList->FindRefByID(AID))
        return plugin;
    const std::string wanted = NormalizeIdentifier(AID);
    for (const TPluginEntry& entry : AList->Entries())
        if (entry.Item && NormalizeIdentifier(entry.Item->PluginID()) == wanted)
            return entry.Item;
    return nullptr;
}

TComProfileValues ValuesOf(const TComProfile& AProfile, bool AFound) {
    TComProfileValues v;
    v.Found = AFound;
    v.AutoSwitchMode = AProfile.AutoSwitchMode();
    v.DataFillIn = AProfile.DataFillIn();
    v.ExpectedTargetName = AProfile.ExpectedTargetName();
    v.LogCommunication = AProfile.LogCommunication();
    v.MaxCollectionSize = AProfile.MaxCollectionSize();
    v.ReadRetryCount = AProfile.ReadRetryCount();
    v.ReadTargetInfo = AProfile.ReadTargetInfo();
    v.ReconnectCount = AProfile.ReconnectCount();
    v.ThreadSlowDown = AProfile.ThreadSlowDown();
    v.SortAppSegments = AProfile.SortAppSegments();
    v.TargetMode = AProfile.TargetMode();
    v.WriteRetryCount = AProfile.WriteRetryCount();
    if (const TPluginConfig* c = AProfile.ProtocolConfigs().Selected()) {
        v.ProtocolID = c->ID();
        v.ProtocolPropString = c->Config();
    }
    if (const TPluginConfig* c = AProfile.DriverConfigs().Selected()) {
        v.DriverID = c->ID();
        v.DriverPropString = c->Config();
    }
    return v;
}
} // namespace

void TComThread::CreateProfiles() {
    FComProfiles = std::make_unique<TComProfiles>();
    FDefaultComProfile = std::make_unique<TComProfile>();
    FComProfiles->OnUpdate = [this](TGlobalEventType AType, void* AItem) { ProfilesChanged(AType, AItem); };
}

TComProfileValues TComThread::ProfileOf(int32_t ASystemID) const {
    std::lock_guard lock(FPrfSync);
    if (const TComProfile* active = FComProfiles->ActiveProfile(ASystemID))
        return ValuesOf(*active, true);
    return ValuesOf(*FDefaultComProfile, false);
}

void TComThread::SetPluginLists(TPluginList* AProtocols, TPluginList* ADrivers, TPluginList* AAppCodecs) {
    std::lock_guard lock(FPrfSync);
    FProtocols = AProtocols;
    FDrivers = ADrivers;
    FAppCodecs = AAppCodecs;
}

void TComThread::LoadComProfiles(int32_t ASystemID, const TComProfiles& AProfiles) {
    {
        std::lock_guard lock(FPrfSync);
        auto handler = std::move(FComProfiles->OnUpdate);
        FComProfiles->OnUpdate = nullptr;
        FComProfiles->Assign(AProfiles, ASystemID);
        FComProfiles->OnUpdate = std::move(handler);
    }
    Reopen(ASystemID);
}

void TComThread::SaveComProfiles(int32_t ASystemID, TComProfiles& AProfiles) const {
    std::lock_guard lock(FPrfSync);
    AProfiles.Assign(*FComProfiles, ASystemID);
}

bool TComThread::EqualComProfiles(int32_t ASystemID, const TComProfiles& AProfiles) const {
    std::lock_guard lock(FPrfSync);
    return FComProfiles->EqualProperties(AProfiles, ASystemID);
}

std::shared_ptr<TPluginProtocol> TComThread::Protocol() const {
    const std::string id = ProfileOf(0).ProtocolID;
    std::lock_guard lock(FPrfSync);
    return std::dynamic_pointer_cast<TPluginProtocol>(FindPlugin(FProtocols, id));
}

std::shared_ptr<TPluginDriver> TComThread::Driver() const {
    const std::string id = ProfileOf(0).DriverID;
    std::lock_guard lock(FPrfSync);
    return std::dynamic_pointer_cast<TPluginDriver>(FindPlugin(FDrivers, id));
}

std::shared_ptr<TPlugin> TComThread::AppCodecOf(int32_t ASystemID) const {
    const std::string id = GetAppCodecID(ASystemID);
    std::lock_guard lock(FPrfSync);
    return FindPlugin(FAppCodecs, id);
}

std::string TComThread::DriverID() const {
    return ProfileOf(0).DriverID;
}
std::string TComThread::DriverPropString() const {
    return ProfileOf(0).DriverPropString;
}
std::string TComThread::ProtocolID() const {
    return ProfileOf(0).ProtocolID;
}
std::string TComThread::ProtocolPropString() const {
    return ProfileOf(0).ProtocolPropString;
}

std::string TComThread::ProtocolDescription() const {
    const auto protocol = Protocol();
    return protocol ? protocol->Description() : std::string();
}

void TComThread::SetTargetMode(int32_t ASystemID, TTargetMode AMode) {
    if (AMode == ActiveTargetMode(ASystemID))
        return;
    bool switched;
    {
        // Profile updates raised by the switch reach the host after the lock is released.
        TDeferHandOvers defer(*this);
        std::lock_guard lock(FPrfSync);
        FSwitchingMode = true;
        switched = FComProfiles->SetItemByTargetMode(ASystemID, AMode);
        FSwitchingMode = false;
    }
    if (!switched)
        return;
    WithTarget(ASystemID, [&](TTargetSystem& t) { t.FActiveMode = AMode; });
    ReopenNow(ASystemID);
}

void TComThread::ProfilesChanged(TGlobalEventType AType, void* AItem) {
    const bool profileItem =
        AType == TGlobalEventType::geComProfileAdded || AType == TGlobalEventType::geComProfileChanged;
    if (profileItem && AItem && !FSwitchingMode) {
        const auto* profile = static_cast<const TComProfile*>(AItem);
        const int32_t systemID = profile->SystemID();
        const TComProfile* active = FComProfiles->ActiveProfile(systemID);
        if (active && active->TargetMode() != ActiveTargetMode(systemID)) {
            const std::string name = active->Name();
            SetTargetMode(systemID, active->TargetMode());
            SyncLog(lgInfo, ComMessages::Format(ComMessages::Text("cominf_profile_switched"), name));
        }
    }
    SyncUpdate(AType, AItem);
}
