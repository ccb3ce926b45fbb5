/*
 * Keeps a copy of a project's profile list and a default profile behind FSync, and answers each
 * reader with value copies, so no reference into the list leaves the lock. Values and Numbers both
 * go through InUse and NumbersOf, and Values adds the texts. Plug-in lookups pick one of the three
 * lists set by SetPluginLists through a pointer to member and search it under the same lock.
 */
#include "ComProfileStore.h"

#include "base/Identifiers.h"
#include "plugins/PluginList.h"
#include "settings/ComProfiles.h"

namespace {
// Profiles hold normalized identifiers, plug-ins report theirs as they are.
std::shared_ptr<TPlugin> FindPlugin(const TPluginList* AList, const std::string& AID) {
    // A list not set yet, or an empty ID, finds nothing.
    if (!AList || AID.empty())
        return nullptr;
    // The exact lookup comes first. Only when it misses are all entries normalized and compared,
    // and entries without an item are skipped.
    if (auto plugin = AList->FindRefByID(AID))
        return plugin;
    const std::string wanted = NormalizeIdentifier(AID);
    for (const TPluginEntry& entry : AList->Entries())
        if (entry.Item && NormalizeIdentifier(entry.Item->PluginID()) == wanted)
            return entry.Item;
    return nullptr;
}

// Shared by Values and Numbers, so both copy the same set of numbers.
void NumbersOf(const TComProfile& AProfile, bool AFound, TComProfileNumbers& v) {
    v.Found = AFound;
    v.AutoSwitchMode = AProfile.AutoSwitchMode();
    v.DataFillIn = AProfile.DataFillIn();
    v.LogCommunication = AProfile.LogCommunication();
    v.MaxCollectionSize = AProfile.MaxCollectionSize();
    v.ReadRetryCount = AProfile.ReadRetryCount();
    v.ReadTargetInfo = AProfile.ReadTargetInfo();
    v.ReconnectCount = AProfile.ReconnectCount();
    v.ThreadSlowDown = AProfile.ThreadSlowDown();
    v.SortAppSegments = AProfile.SortAppSegments();
    v.TargetMode = AProfile.TargetMode();
    v.WriteRetryCount = AProfile.WriteRetryCount();
}

TComProfileValues ValuesOf(const TComProfile& AProfile, bool AFound) {
    TComProfileValues v;
    NumbersOf(AProfile, AFound, v);
    v.ExpectedTargetName = AProfile.ExpectedTargetName();
    // With no selected protocol or driver config, its ID and property string stay empty.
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

TComProfileStore::TComProfileStore()
    : FProfiles(std::make_unique<TComProfiles>()), FDefault(std::make_unique<TComProfile>()) {}

TComProfileStore::~TComProfileStore() = default;

// Callers copy what they need before releasing the lock, since Load may replace the profiles
// afterwards.
const TComProfile& TComProfileStore::InUse(int32_t ASystemID, bool& AFound) const {
    const TComProfile* active = FProfiles->ActiveProfile(ASystemID);
    AFound = active != nullptr;
    return active ? *active : *FDefault;
}

TComProfileValues TComProfileStore::Values(int32_t ASystemID) const {
    std::lock_guard lock(FSync);
    bool found = false;
    const TComProfile& profile = InUse(ASystemID, found);
    return ValuesOf(profile, found);
}

TComProfileNumbers TComProfileStore::Numbers(int32_t ASystemID) const {
    std::lock_guard lock(FSync);
    TComProfileNumbers v;
    bool found = false;
    const TComProfile& profile = InUse(ASystemID, found);
    NumbersOf(profile, found, v);
    return v;
}

// The lists are kept as plain pointers and not deleted here; until they are set, every Find
// returns null.
void TComProfileStore::SetPluginLists(TPluginList* AProtocols, TPluginList* ADrivers,
                                      TPluginList* AAppCodecs) {
    std::lock_guard lock(FSync);
    FProtocols = AProtocols;
    FDrivers = ADrivers;
    FAppCodecs = AAppCodecs;
}

void TComProfileStore::Load(int32_t ASystemID, const TComProfiles& AProfiles) {
    std::lock_guard lock(FSync);
    // Load, Save and Equal each pass ASystemID on, so only that system's profiles take part.
    FProfiles->Assign(AProfiles, ASystemID);
}

void TComProfileStore::Save(int32_t ASystemID, TComProfiles& AProfiles) const {
    std::lock_guard lock(FSync);
    AProfiles.Assign(*FProfiles, ASystemID);
}

bool TComProfileStore::Equal(int32_t ASystemID, const TComProfiles& AProfiles) const {
    std::lock_guard lock(FSync);
    return FProfiles->EqualProperties(AProfiles, ASystemID);
}

bool TComProfileStore::SwitchTargetMode(int32_t ASystemID, TTargetMode AMode,
                                        std::vector<TComProfileEvent>& AEvents) {
    std::lock_guard lock(FSync);
    // The handler is set only for this one switch and cleared right after, so Load raises no
    // reports. AEvents fills while the lock is held, and the caller reports after release.
    FProfiles->OnUpdate = [&AEvents](TGlobalEventType AType, void* AItem) {
        AEvents.emplace_back(AType, AItem);
    };
    const bool switched = FProfiles->SetItemByTargetMode(ASystemID, AMode);
    FProfiles->OnUpdate = nullptr;
    return switched;
}

std::shared_ptr<TPlugin> TComProfileStore::Find(TPluginList* TComProfileStore::*AList,
                                                const std::string& AID) const {
    std::lock_guard lock(FSync);
    // this->*AList reads the chosen list pointer under the lock, so a concurrent SetPluginLists
    // cannot swap it midway.
    return FindPlugin(this->*AList, AID);
}

std::shared_ptr<TPlugin> TComProfileStore::FindProtocol(const std::string& AID) const {
    return Find(&TComProfileStore::FProtocols, AID);
}

std::shared_ptr<TPlugin> TComProfileStore::FindDriver(const std::string& AID) const {
    return Find(&TComProfileStore::FDrivers, AID);
}

std::shared_ptr<TPlugin> TComProfileStore::FindAppCodec(const std::string& AID) const {
    return Find(&TComProfileStore::FAppCodecs, AID);
}
