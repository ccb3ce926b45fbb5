/*
 * C entry points for project handles, each resolving the handle to a TPXProject facade and running
 * an action on the project it resolves. OnProject and GetValue cover commands and scalar getters.
 * ThreadOf and Projects throw TPXModelGone when the communication thread or the project list is
 * missing, and CopyBytes checks and copies caller buffers before a write. The getters for plug-in
 * lists, the current profile and the target system each register a new facade through
 * NewPartFacade. That facade holds only a weak reference to the project facade and resolves the
 * project again when it calls back. Codec and loader lists write their configuration back to the
 * project, while driver and protocol lists read the current profile's configurations.
 */
#include "PXComProfile.h"
#include "PXDataItemList.h"
#include "PXEnumMap.h"
#include "PXPluginList.h"
#include "PXProject.h"
#include "PXTargetSystem.h"
#include "TextTransfer.h"
#include "comm/ComThread.h"
#include "model/ProjectList.h"
#include "settings/ComProfile.h"

#include <vector>

namespace {
// Done passes the project to the action and adapts its result, since actions here return either
// nothing or a bool, as in AddDataItems.
template <typename F>
TPXResult OnProject(IPXProject AHandle, F&& AAction, TExportSite ASite = __builtin_FUNCTION()) noexcept {
    return WithFacade<TPXProject>(
        AHandle, [&](TPXProject& AFacade) { return Done(AAction, AFacade.Project()); }, ASite);
}

// Puts whatever AGet reads from the project into AValue.
template <typename V, typename F>
TPXResult GetValue(IPXProject AHandle, V* AValue, F&& AGet,
                   TExportSite ASite = __builtin_FUNCTION()) noexcept {
    return OnProject(
        AHandle, [&](TProjectEx& AProject) { Put(AValue, AGet(AProject)); }, ASite);
}

// The project's thread; the queries that need one fail without it.
TComThread& ThreadOf(const TProject& AProject) {
    // A project without a communication thread throws here, so the thread getters never read a
    // missing thread.
    TComThread* thread = AProject.ComThread();
    if (!thread)
        throw TPXModelGone{};
    return *thread;
}

std::vector<uint8_t> CopyBytes(TPXDataPtr AData, int32_t ACount) {
    // A negative count, or a positive count with null data, throws TPXBadArgument, while a count
    // of 0 with null data gives an empty vector. For Count 4 the first four bytes at AData are
    // copied into an owned vector.
    if (ACount < 0 || (ACount > 0 && !AData))
        throw TPXBadArgument{};
    return std::vector<uint8_t>(AData, AData + ACount);
}

TProjectList& Projects() {
    TProjectList* list = TProjectList::Instance();
    if (!list)
        throw TPXModelGone{};
    return *list;
}

// A new facade made inside an export, its handle written to AValue.
template <typename T, typename F>
TPXResult NewPartFacade(IPXProject AHandle, uint64_t* AValue, F&& AMake,
                        TExportSite ASite = __builtin_FUNCTION()) noexcept {
    return WithFacade<TPXProject>(
        AHandle,
        [&](TPXProject& AFacade) {
            // A null out pointer fails without building a facade.
            if (!AValue)
                return false;
            // The discarded Project() call runs before AMake, so anything it raises stops the
            // export before a facade is registered.
            AFacade.Project();
            // The new facade gets only a weak reference, so it does not keep the project facade
            // alive.
            std::weak_ptr<TPXProject> owner =
                std::static_pointer_cast<TPXProject>(AFacade.shared_from_this());
            *AValue = Register(AMake(owner));
            return true;
        },
        ASite);
}

// The explicit configuration of a project's codec or loader list, refreshed from the
// project first; its changes go back to the project.
struct TExplicitBinding {
    // Config reaches the plug-in configuration object. GetID and GetProps read the project's
    // stored values, and SetID and SetProps write them back.
    TPluginConfig& (TProject::*Config)();
    std::string (*GetID)(const TProject&);
    std::string (*GetProps)(const TProject&);
    void (TProject::*SetID)(const std::string&);
    void (TProject::*SetProps)(const std::string&);
};

// Both bindings have static storage, which ExplicitList relies on when its lambdas capture a
// binding by reference.
const TExplicitBinding CodecBinding{&TProject::AppCodecHelperConfig,
                                    [](const TProject& AProject) { return AProject.AppCodecID(); },
                                    [](const TProject& AProject) { return AProject.AppCodecPropString(); },
                                    &TProject::SetAppCodecID, &TProject::SetAppCodecPropString};

const TExplicitBinding LoaderBinding{
    &TProject::DebugInfoHelperConfig, [](const TProject& AProject) { return AProject.DebugInfoLoaderID(); },
    [](const TProject& AProject) { return AProject.DebugInfoLoaderPropString(); },
    &TProject::SetDebugInfoLoaderID, &TProject::SetDebugInfoLoaderPropString};

std::shared_ptr<TPXFacade> ExplicitList(const std::weak_ptr<TPXProject>& AOwner, TPluginList& AList,
                                        const TExplicitBinding& ABinding) {
    // The configuration is refilled from the project's stored ID and property string before the
    // facade is built, so it starts from the project's current values.
    TProjectEx& project = TPXProject::Resolve(AOwner);
    TPluginConfig& config = (project.*ABinding.Config)();
    config.SetID(ABinding.GetID(project));
    config.SetConfig(ABinding.GetProps(project));
    // The first lambda resolves the owner on every use to reach the configuration. The second
    // copies a changed configuration's ID and text back into the project and then calls
    // ProjectOptionsChanged(false).
    return std::make_shared<TPXPluginList>(
        &AList, [AOwner, &ABinding] { return &(TPXProject::Resolve(AOwner).*ABinding.Config)(); },
        [AOwner, &ABinding](TPluginConfig& AConfig) {
            TProjectEx& owner = TPXProject::Resolve(AOwner);
            (owner.*ABinding.SetID)(AConfig.ID());
            (owner.*ABinding.SetProps)(AConfig.Config());
            owner.ProjectOptionsChanged(false);
        });
}

// The current profile's driver or protocol configurations; none without a profile.
std::shared_ptr<TPXFacade> ProfileList(const std::weak_ptr<TPXProject>& AOwner, TPluginList& AList,
                                       TPluginConfigs& (TComProfile::*AConfigs)()) {
    // Only a getter is given, so this list writes nothing back. The profile is looked up on every
    // call, and nullptr stands for no current profile.
    return std::make_shared<TPXPluginList>(&AList, [AOwner, AConfigs]() -> TPluginConfigs* {
        TComProfile* profile = TPXProject::Resolve(AOwner).CurrentProfile();
        return profile ? &(profile->*AConfigs)() : nullptr;
    });
}
} // namespace

extern "C" {

PX_EXPORT TPXResult PXProjectCreate(IPXProject* Handle) {
    return Construct(Handle, [] { return TPXProject::CreateFree(); });
}

PX_EXPORT TPXResult PXProjectDestroy(IPXProject Handle) {
    return Destruct<TPXProject>(Handle);
}

PX_EXPORT TPXResult PXProjectIPXProjectAddDataItems(IPXProject Handle, IPXDataItemList* DataItems) {
    return OnProject(Handle, [&](TProjectEx& AProject) {
        // A null out pointer fails before the list is created.
        if (!DataItems)
            return false;
        auto facade = std::make_shared<TPXDataItemList>();
        IPXDataItemList handle = Register(facade);
        // The handle is registered before the facade hands its list over to the project, and it is
        // written to *DataItems only after both steps.
        AProject.AddDataItems(facade->ReleaseOwnership());
        *DataItems = handle;
        return true;
    });
}

// Defines a parameterless export. For example, PX_PROJECT_OP(CmdReset, Reset) defines
// PXProjectIPXProjectCmdReset, which calls AProject.Reset().
#define PX_PROJECT_OP(Name, Call)                                                                            \
    PX_EXPORT TPXResult PXProjectIPXProject##Name(IPXProject Handle) {                                       \
        return OnProject(Handle, [](TProjectEx& AProject) { AProject.Call(); });                             \
    }

PX_PROJECT_OP(BuildCollections, BuildCollections)
PX_PROJECT_OP(CmdConnect, Connect)
PX_PROJECT_OP(CmdDisconnect, Disconnect)
PX_PROJECT_OP(CmdReset, Reset)
PX_PROJECT_OP(CmdResetToBoot, ResetToBoot)
PX_PROJECT_OP(CmdTargetInfo, TargetInfo)
PX_PROJECT_OP(CmdUploadDebugInfo, UploadDebugInfo)
PX_PROJECT_OP(CmdWriteAllParams, WriteAllParams)

PX_EXPORT TPXResult PXProjectIPXProjectCmdDownload(IPXProject Handle, const char* Path) {
    return OnProject(Handle, [&](TProjectEx& AProject) { AProject.Download(TextIn(Path)); });
}

PX_EXPORT TPXResult PXProjectIPXProjectLoadDebugInfo(IPXProject Handle, const char* Path, TPXBool* Value) {
    return OnProject(Handle, [&](TProjectEx& AProject) {
        // A null Value throws TPXBadArgument before any debug information is loaded.
        if (!Value)
            throw TPXBadArgument{};
        *Value = ToPXBool(AProject.LoadDebugInfo(TextIn(Path)));
    });
}

PX_EXPORT TPXResult PXProjectIPXProjectCmdRead(IPXProject Handle, uint32_t Address, int32_t Count) {
    return OnProject(Handle, [&](TProjectEx& AProject) { AProject.Read(Address, Count); });
}

PX_EXPORT TPXResult PXProjectIPXProjectCmdWrite(IPXProject Handle, uint32_t Address, TPXDataPtr Data,
                                                int32_t Count) {
    // A plain write is WriteAndWait with the same empty third argument and a delay of 0.
    return OnProject(
        Handle, [&](TProjectEx& AProject) { AProject.WriteAndWait(Address, CopyBytes(Data, Count), {}, 0); });
}

PX_EXPORT TPXResult PXProjectIPXProjectCmdWriteAndWait(IPXProject Handle, uint32_t Address, TPXDataPtr Data,
                                                       int32_t Count, int32_t DelayMS) {
    return OnProject(Handle, [&](TProjectEx& AProject) {
        AProject.WriteAndWait(Address, CopyBytes(Data, Count), {}, DelayMS);
    });
}

PX_EXPORT TPXResult PXProjectGetIPXProjectConnectionFRC(IPXProject Handle, int32_t* Value) {
    return GetValue(Handle, Value, [](const TProject& AProject) { return AProject.ConnectionFRC(); });
}

PX_EXPORT TPXResult PXProjectGetIPXProjectConnectionStatus(IPXProject Handle, TPXComConnectionStatus* Value) {
    return GetValue(Handle, Value, [](const TProject& AProject) {
        return ToPXConnectionStatus(AProject.ConnectionStatus());
    });
}

PX_EXPORT TPXResult PXProjectGetIPXProjectConnectionString(IPXProject Handle, char* Buffer, int32_t* Size) {
    // Each text export keeps its own static cache, shared by all project handles.
    static TTextCache cache;
    return TextOut<TPXProject>(cache, Handle, Buffer, Size,
                               [](TPXProject& AFacade) { return AFacade.Project().ConnectionDescription(); });
}

PX_EXPORT TPXResult PXProjectGetIPXProjectDirectory(IPXProject Handle, char* Buffer, int32_t* Size) {
    static TTextCache cache;
    return TextOut<TPXProject>(cache, Handle, Buffer, Size,
                               [](TPXProject& AFacade) { return AFacade.Project().FileDir(); });
}

PX_EXPORT TPXResult PXProjectSetIPXProjectDirectory(IPXProject Handle, const char* Value) {
    return OnProject(Handle, [&](TProjectEx& AProject) { AProject.SetFileDir(TextIn(Value)); });
}

PX_EXPORT TPXResult PXProjectGetIPXProjectIsCommandQueued(IPXProject Handle, TPXBool* Value) {
    // Goes through ThreadOf, so a project without a communication thread throws instead of
    // answering.
    return GetValue(Handle, Value,
                    [](const TProject& AProject) { return ToPXBool(ThreadOf(AProject).IsCommandQueued()); });
}

PX_EXPORT TPXResult PXProjectGetIPXProjectIsDownloadInProgress(IPXProject Handle, TPXBool* Value) {
    return GetValue(Handle, Value, [](const TProject& AProject) {
        return ToPXBool(ThreadOf(AProject).DownloadInProgress());
    });
}

PX_EXPORT TPXResult PXProjectGetIPXProjectDebugInfoFromTarget(IPXProject Handle, TPXBool* Value) {
    return GetValue(Handle, Value,
                    [](const TProject& AProject) { return ToPXBool(AProject.DebugInfoFromTarget()); });
}

PX_EXPORT TPXResult PXProjectSetIPXProjectDebugInfoFromTarget(IPXProject Handle, TPXBool Value) {
    return OnProject(Handle,
                     [&](TProjectEx& AProject) { AProject.SetDebugInfoFromTarget(FromPXBool(Value)); });
}

PX_EXPORT TPXResult PXProjectGetIPXProjectDrivers(IPXProject Handle, IPXPluginList* Value) {
    return NewPartFacade<TPXPluginList>(Handle, Value, [](const std::weak_ptr<TPXProject>& AOwner) {
        // Drivers come from the project list, and their configurations come from whichever profile
        // is current when the facade asks.
        return ProfileList(AOwner, Projects().Drivers(), &TComProfile::DriverConfigs);
    });
}

PX_EXPORT TPXResult PXProjectGetIPXProjectProtocols(IPXProject Handle, IPXPluginList* Value) {
    return NewPartFacade<TPXPluginList>(Handle, Value, [](const std::weak_ptr<TPXProject>& AOwner) {
        return ProfileList(AOwner, Projects().Protocols(), &TComProfile::ProtocolConfigs);
    });
}

PX_EXPORT TPXResult PXProjectGetIPXProjectApplicationCodecs(IPXProject Handle, IPXPluginList* Value) {
    return NewPartFacade<TPXPluginList>(Handle, Value, [](const std::weak_ptr<TPXProject>& AOwner) {
        // Codec configurations are tied to the project through CodecBinding, so changes made
        // through this list are stored back into the project.
        return ExplicitList(AOwner, Projects().AppCodecs(), CodecBinding);
    });
}

PX_EXPORT TPXResult PXProjectGetIPXProjectDebugInfoLoaders(IPXProject Handle, IPXPluginList* Value) {
    return NewPartFacade<TPXPluginList>(Handle, Value, [](const std::weak_ptr<TPXProject>& AOwner) {
        return ExplicitList(AOwner, Projects().DebugInfoLoaders(), LoaderBinding);
    });
}

PX_EXPORT TPXResult PXProjectGetIPXProjectCurrentProfile(IPXProject Handle, IPXComProfile* Value) {
    return NewPartFacade<TPXComProfile>(Handle, Value, [](const std::weak_ptr<TPXProject>& AOwner) {
        // The profile is looked up afresh on each call of this getter, so a change of current
        // profile shows through the same handle.
        return std::make_shared<TPXComProfile>(
            [AOwner] { return TPXProject::Resolve(AOwner).CurrentProfile(); });
    });
}

PX_EXPORT TPXResult PXProjectGetIPXProjectTargetSystem(IPXProject Handle, IPXTargetSystem* Value) {
    return NewPartFacade<TPXTargetSystem>(Handle, Value, [](const std::weak_ptr<TPXProject>& AOwner) {
        // Returns the address of the project's target system, resolved again on each call.
        return std::make_shared<TPXTargetSystem>(
            [AOwner]() -> const TTargetSystem* { return &TPXProject::Resolve(AOwner).TargetSystem(); });
    });
}

} // extern "C"
