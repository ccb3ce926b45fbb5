#include "ExportFrame.h"
#include "HostThread.h"
#include "PXProjectGroup.h"

extern "C" {

PX_EXPORT TPXResult PXProjectGroupCreate(IPXProjectGroup* Handle) {
    return Guard([&]() -> bool {
        if (!Handle)
            return false;
        auto group = std::make_shared<TPXProjectGroup>();
        *Handle = Register(group);
        group->Install();
        return true;
    });
}

PX_EXPORT TPXResult PXProjectGroupDestroy(IPXProjectGroup Handle) {
    return Destruct<TPXProjectGroup>(Handle);
}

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
