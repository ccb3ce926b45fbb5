/*
 * Most exports use the group handle only to gate the call and then work on the TProjectList
 * singleton, which Projects requires to exist. Creating a group registers and then installs its
 * facade. Projects added through the group are created inside the list, and periodic work may only
 * be driven from the host thread. Plug-in list getters register new facades over the list's shared
 * plug-in lists with no configuration attached. The event setters store a sink and handler pair
 * per event on the group facade.
 */
#include "ExportFrame.h"
#include "HostThread.h"
#include "PXPluginList.h"
#include "PXProject.h"
#include "PXProjectGroup.h"
#include "model/ProjectList.h"

namespace {
TProjectList& Projects() {
    TProjectList* list = TProjectList::Instance();
    if (!list)
        throw TPXModelGone{};
    return *list;
}

// A new facade of one of the project list's plug-in lists, without configurations.
TPXResult NewListFacade(IPXProjectGroup AHandle, IPXPluginList* AValue,
                        TPluginList& (TProjectList::*AList)()) {
    // The group facade is not used, and each call registers a new handle over the chosen plug-in
    // list of the project list.
    return WithFacade<TPXProjectGroup>(AHandle, [&](TPXProjectGroup&) {
        if (!AValue)
            return false;
        *AValue = Register(std::make_shared<TPXPluginList>(&(Projects().*AList)()));
        return true;
    });
}
} // namespace

extern "C" {

PX_EXPORT TPXResult PXProjectGroupCreate(IPXProjectGroup* Handle) {
    // Guard is used here instead of WithFacade because no handle exists yet; a null out pointer
    // fails the call.
    return Guard([&]() -> bool {
        if (!Handle)
            return false;
        auto group = std::make_shared<TPXProjectGroup>();
        *Handle = Register(group);
        // Install runs only after the group is registered and its handle has been written out.
        group->Install();
        return true;
    });
}

PX_EXPORT TPXResult PXProjectGroupDestroy(IPXProjectGroup Handle) {
    return Destruct<TPXProjectGroup>(Handle);
}

PX_EXPORT TPXResult PXProjectGroupIPXProjectGroupAddProject(IPXProjectGroup Handle, IPXProject* Project) {
    return WithFacade<TPXProjectGroup>(Handle, [&](TPXProjectGroup&) {
        // A null out pointer fails. Otherwise the new project is created inside the list and its
        // facade is registered.
        if (!Project)
            return false;
        *Project = Register(TPXProject::CreateInList());
        return true;
    });
}

PX_EXPORT TPXResult PXProjectGroupIPXProjectGroupRunPeriodic(IPXProjectGroup Handle) {
    return WithFacade<TPXProjectGroup>(Handle, [&](TPXProjectGroup&) {
        // Notifications run only on the thread that loaded the library.
        if (!OnHostThread())
            return false;
        // Reached only on the host thread; a call from any other thread fails without doing
        // periodic work.
        Projects().RunPeriodic();
        return true;
    });
}

PX_EXPORT TPXResult PXProjectGroupIPXProjectGroupFinalize(IPXProjectGroup Handle) {
    return WithFacade<TPXProjectGroup>(Handle, [&](TPXProjectGroup&) {
        // Stops the list's threads, but this call does not destroy the group handle.
        Projects().SafeTerminateThreads();
        return true;
    });
}

PX_EXPORT TPXResult PXProjectGroupGetIPXProjectGroupDrivers(IPXProjectGroup Handle, IPXPluginList* Value) {
    return NewListFacade(Handle, Value, &TProjectList::Drivers);
}

PX_EXPORT TPXResult PXProjectGroupGetIPXProjectGroupProtocols(IPXProjectGroup Handle, IPXPluginList* Value) {
    return NewListFacade(Handle, Value, &TProjectList::Protocols);
}

PX_EXPORT TPXResult PXProjectGroupGetIPXProjectGroupApplicationCodecs(IPXProjectGroup Handle,
                                                                      IPXPluginList* Value) {
    return NewListFacade(Handle, Value, &TProjectList::AppCodecs);
}

PX_EXPORT TPXResult PXProjectGroupGetIPXProjectGroupDebugInfoLoaders(IPXProjectGroup Handle,
                                                                     IPXPluginList* Value) {
    return NewListFacade(Handle, Value, &TProjectList::DebugInfoLoaders);
}

// Generates one setter per event. For example, PX_GROUP_EVENT_SETTER(OnError) defines
// SetPXProjectGroupIPXProjectGroupEventsOnError, which stores the sink and handler in
// Events().OnError and replaces any earlier pair.
#define PX_GROUP_EVENT_SETTER(Event)                                                                         \
    PX_EXPORT TPXResult SetPXProjectGroupIPXProjectGroupEvents##Event(                                       \
        IPXProjectGroup Handle, IPXProjectGroupEvents EventSink,                                             \
        TIPXProjectGroupEvents##Event EventHandler) {                                                        \
        return WithFacade<TPXProjectGroup>(Handle, [&](TPXProjectGroup& AGroup) {                            \
            AGroup.Events().Event = {EventSink, EventHandler};                                               \
            return true;                                                                                     \
        });                                                                                                  \
    }

PX_GROUP_EVENT_SETTER(OnCmdConnect)
PX_GROUP_EVENT_SETTER(OnCmdDisconnect)
PX_GROUP_EVENT_SETTER(OnCmdDownload)
PX_GROUP_EVENT_SETTER(OnCmdRead)
PX_GROUP_EVENT_SETTER(OnCmdReset)
PX_GROUP_EVENT_SETTER(OnCmdResetToBoot)
PX_GROUP_EVENT_SETTER(OnCmdTargetInfo)
PX_GROUP_EVENT_SETTER(OnCmdUploadDebugInfo)
PX_GROUP_EVENT_SETTER(OnCmdWrite)
PX_GROUP_EVENT_SETTER(OnCmdWriteAndWait)
PX_GROUP_EVENT_SETTER(OnCmdWriteAllParams)
PX_GROUP_EVENT_SETTER(OnError)
PX_GROUP_EVENT_SETTER(OnProgress)
PX_GROUP_EVENT_SETTER(OnItemUpdate)
PX_GROUP_EVENT_SETTER(OnTargetLoginRequest)

} // extern "C"
