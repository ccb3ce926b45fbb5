#pragma once
// The fifteen notification handlers the host registers with a project group, each with
// the host's own sink value that goes back as the handler's first argument.
#include "PxRuntimeApi.h"

template <typename F> struct TEventSlot {
    IPXProjectGroupEvents Sink = 0;
    F Handler = nullptr;
};

struct TIPXProjectGroupEvents {
    TEventSlot<TIPXProjectGroupEventsOnCmdConnect> OnCmdConnect;
    TEventSlot<TIPXProjectGroupEventsOnCmdDisconnect> OnCmdDisconnect;
    TEventSlot<TIPXProjectGroupEventsOnCmdDownload> OnCmdDownload;
    TEventSlot<TIPXProjectGroupEventsOnCmdRead> OnCmdRead;
    TEventSlot<TIPXProjectGroupEventsOnCmdReset> OnCmdReset;
    TEventSlot<TIPXProjectGroupEventsOnCmdResetToBoot> OnCmdResetToBoot;
    TEventSlot<TIPXProjectGroupEventsOnCmdTargetInfo> OnCmdTargetInfo;
    TEventSlot<TIPXProjectGroupEventsOnCmdUploadDebugInfo> OnCmdUploadDebugInfo;
    TEventSlot<TIPXProjectGroupEventsOnCmdWrite> OnCmdWrite;
    TEventSlot<TIPXProjectGroupEventsOnCmdWriteAndWait> OnCmdWriteAndWait;
    TEventSlot<TIPXProjectGroupEventsOnCmdWriteAllParams> OnCmdWriteAllParams;
    TEventSlot<TIPXProjectGroupEventsOnError> OnError;
    TEventSlot<TIPXProjectGroupEventsOnProgress> OnProgress;
    TEventSlot<TIPXProjectGroupEventsOnItemUpdate> OnItemUpdate;
    TEventSlot<TIPXProjectGroupEventsOnTargetLoginRequest> OnTargetLoginRequest;
};

// Calls the handler of a copy of the slot (the handler may replace the slot), swallowing
// whatever it throws: its failure must not end the caller's work.
template <typename F, typename... A> void RaiseEvent(const TEventSlot<F>& ASlot, A... AArgs) noexcept {
    TEventSlot<F> slot = ASlot;
    if (!slot.Handler)
        return;
    try {
        slot.Handler(slot.Sink, AArgs...);
    } catch (...) {
    }
}
