// The thread's private communication profiles, the plug-ins they name, and target modes.
#include "ComMessages.h"
#include "ComThread.h"
#include "PluginDriver.h"
#include "plugins/PluginProtocol.h"

TComProfileNumbers TComThread::ProfileOf(int32_t ASystemID) const {
    return FProfiles.Numbers(ASystemID);
}

TComProfileValues TComThread::ProfileValuesOf(int32_t ASystemID) const {
    return FProfiles.Values(ASystemID);
}

void TComThread::SetPluginLists(TPluginList* AProtocols, TPluginList* ADrivers, TPluginList* AAppCodecs) {
    FProfiles.SetPluginLists(AProtocols, ADrivers, AAppCodecs);
}

// The new profiles are stored first and then the line is reopened through Reopen, so the next
// connection uses them; saving and comparing leave the line as it is.
void TComThread::LoadComProfiles(int32_t ASystemID, const TComProfiles& AProfiles) {
    FProfiles.Load(ASystemID, AProfiles);
    Reopen(ASystemID);
}

void TComThread::SaveComProfiles(int32_t ASystemID, TComProfiles& AProfiles) const {
    FProfiles.Save(ASystemID, AProfiles);
}

bool TComThread::EqualComProfiles(int32_t ASystemID, const TComProfiles& AProfiles) const {
    return FProfiles.Equal(ASystemID, AProfiles);
}

// Protocol and Driver always look up the plug-in named in system 0's profile values, whatever
// system is in use; the dynamic cast yields null when nothing is found or the plug-in has another
// type.
std::shared_ptr<TPluginProtocol> TComThread::Protocol() const {
    return std::dynamic_pointer_cast<TPluginProtocol>(FProfiles.FindProtocol(ProfileValuesOf(0).ProtocolID));
}

std::shared_ptr<TPluginDriver> TComThread::Driver() const {
    return std::dynamic_pointer_cast<TPluginDriver>(FProfiles.FindDriver(ProfileValuesOf(0).DriverID));
}

std::shared_ptr<TPlugin> TComThread::AppCodecOf(int32_t ASystemID) const {
    return FProfiles.FindAppCodec(GetAppCodecID(ASystemID));
}

std::string TComThread::DriverID() const {
    return ProfileValuesOf(0).DriverID;
}
std::string TComThread::DriverPropString() const {
    return ProfileValuesOf(0).DriverPropString;
}
std::string TComThread::ProtocolID() const {
    return ProfileValuesOf(0).ProtocolID;
}
std::string TComThread::ProtocolPropString() const {
    return ProfileValuesOf(0).ProtocolPropString;
}

// An empty text stands for "no protocol bound".
std::string TComThread::ProtocolDescription() const {
    const auto protocol = Protocol();
    return protocol ? protocol->Description() : std::string();
}

// A request for the mode already active does nothing and causes no reopen.
void TComThread::SetTargetMode(int32_t ASystemID, TTargetMode AMode) {
    if (AMode == ActiveTargetMode(ASystemID))
        return;
    std::vector<TComProfileEvent> events;
    const bool switched = FProfiles.SwitchTargetMode(ASystemID, AMode, events);
    // The profile changes reach the host now that the store's lock is released.
    for (const auto& [type, item] : events)
        SyncUpdate(type, item);
    // The collected profile events have already gone to the host by this point, so a refused
    // switch still reports whatever the store changed.
    if (!switched)
        return;
    // The target record takes the new mode only after a successful switch, and the line is then
    // reopened at once so the mode's profile takes effect.
    FTargets.With(ASystemID, [&](TTargetSystem& t) { t.FActiveMode = AMode; });
    ReopenNow(ASystemID);
}
