/*
 * Holds the host's event handlers for one project group and turns model notifications into those
 * events. At most one group, the receiver, gets the project list's notifications. It is kept in a
 * weak pointer under a mutex, set by Install and cleared by Detach only when it is this group or
 * already expired. Detach runs from both DestroyModel and the destructor. Each Raise method maps
 * model codes through the enumeration conversions and calls the handler through RaiseEvent. A
 * login request calls the handler twice: first with null buffers to learn the credential lengths,
 * then with buffers of at most MaxCredentialBytes. Only accepted credentials are copied out, and
 * the buffers are zeroed afterwards either way.
 */
#include "PXProjectGroup.h"

#include "PXEnumMap.h"
#include "TextConv.h"
#include "comm/ComCommandCode.h"

#include <algorithm>
#include <mutex>
#include <string.h>
#include <vector>

namespace {
// Which group receives the project list's notifications. Held weakly: a group that is
// being destroyed is never reached through it.
std::mutex ReceiverLock;
// A weak pointer never keeps a group alive, and lock() gives null once the last owner releases it.
std::weak_ptr<TPXProjectGroup> CurrentReceiver;

// A handler asking for more than this per credential is refused the excess.
constexpr int32_t MaxCredentialBytes = 4096;

using TCmdSlot = TEventSlot<TIPXProjectGroupEventsOnCmdConnect> TIPXProjectGroupEvents::*;

// The event of a finished command; none for the codes the host is not told about.
TCmdSlot CommandSlot(int ACode) {
    // ccRead is not listed because RaiseCommand sends it with its data before asking for a slot.
    switch (ACode) {
    case ccConnect:
        return &TIPXProjectGroupEvents::OnCmdConnect;
    case ccDownload:
        return &TIPXProjectGroupEvents::OnCmdDownload;
    case ccDisconnect:
        return &TIPXProjectGroupEvents::OnCmdDisconnect;
    case ccInfo:
        return &TIPXProjectGroupEvents::OnCmdTargetInfo;
    case ccResetToBoot:
        return &TIPXProjectGroupEvents::OnCmdResetToBoot;
    case ccReset:
        return &TIPXProjectGroupEvents::OnCmdReset;
    case ccWrite:
        return &TIPXProjectGroupEvents::OnCmdWrite;
    case ccWriteAndDelay:
        return &TIPXProjectGroupEvents::OnCmdWriteAndWait;
    case ccWriteCollection:
        return &TIPXProjectGroupEvents::OnCmdWriteAllParams;
    case ccUploadDebugInfo:
        return &TIPXProjectGroupEvents::OnCmdUploadDebugInfo;
    default:
        return nullptr;
    }
}

int32_t ClampCredentialLength(int32_t ALength) {
    // A request of -3 becomes 0, and one of 10000 becomes 4096.
    return std::clamp<int32_t>(ALength, 0, MaxCredentialBytes);
}

// Credentials never stay behind in memory we free.
void Wipe(std::vector<uint8_t>& ABuffer) {
    // explicit_bzero is used because a plain memset before freeing may be removed as a dead store.
    explicit_bzero(ABuffer.data(), ABuffer.size());
}

std::string CredentialText(const std::vector<uint8_t>& ABuffer, int32_t ALength) {
    // A negative length counts as 0, and a length past the buffer is cut to the buffer size.
    size_t length = std::min(static_cast<size_t>(std::max(ALength, 0)), ABuffer.size());
    return Utf8ToLatin1(std::string_view(reinterpret_cast<const char*>(ABuffer.data()), length));
}
} // namespace

// Every command slot is reached through the OnCmdConnect member-pointer type. This ties one other
// handler type to the same size.
static_assert(sizeof(TIPXProjectGroupEventsOnCmdConnect) == sizeof(TIPXProjectGroupEventsOnCmdWrite));

TPXProjectGroup::~TPXProjectGroup() {
    Detach();
}

void TPXProjectGroup::Install() {
    std::lock_guard lock(ReceiverLock);
    // shared_from_this needs the group to be held by a shared_ptr already. Installing replaces
    // whatever group received before.
    CurrentReceiver = std::static_pointer_cast<TPXProjectGroup>(shared_from_this());
}

void TPXProjectGroup::DestroyModel() {
    Detach();
}

void TPXProjectGroup::Detach() {
    std::lock_guard lock(ReceiverLock);
    auto current = CurrentReceiver.lock();
    // A different live group installed later stays the receiver. An expired one is cleared along
    // the way.
    if (!current || current.get() == this)
        CurrentReceiver.reset();
}

std::shared_ptr<TPXProjectGroup> TPXProjectGroup::Receiver() {
    std::lock_guard lock(ReceiverLock);
    return CurrentReceiver.lock();
}

void TPXProjectGroup::RaiseCommand(IPXProject AProject, int ACode, int ARetCode,
                                   std::span<const uint8_t> AReadData) {
    TPXRetCode retCode = ToPXRetCode(ARetCode);
    if (ACode == ccRead) {
        // Sizes above INT32_MAX are reported as INT32_MAX. Empty data goes out as a null pointer
        // with count 0.
        int32_t count = static_cast<int32_t>(std::min<size_t>(AReadData.size(), INT32_MAX));
        RaiseEvent(FEvents.OnCmdRead, AProject, retCode, count ? AReadData.data() : nullptr, count);
        return;
    }
    // Codes without a slot, for example unknown ones, raise nothing.
    if (TCmdSlot slot = CommandSlot(ACode))
        RaiseEvent(FEvents.*slot, AProject, retCode);
}

void TPXProjectGroup::RaiseLog(int ALogType, const std::string& AText) {
    RaiseEvent(FEvents.OnError, ToPXErrorCode(ALogType), AText.c_str());
}

void TPXProjectGroup::RaiseProgress(int AEventType, int32_t AValue, const std::string& AText) {
    RaiseEvent(FEvents.OnProgress, ToPXProgressEvent(AEventType), AValue,
               AText.empty() ? "-" : AText.c_str());
}

void TPXProjectGroup::RaiseItemUpdate(IPXProject AProject, IPXDataItemList AList, IPXDataItem AItem) {
    RaiseEvent(FEvents.OnItemUpdate, AProject, AList, AItem);
}

bool TPXProjectGroup::RaiseTargetLoginRequest(IPXProject AProject, const std::string& ATargetName,
                                              std::string& AUsername, std::string& APassword) {
    // Cleared first, so a refused or unanswered request leaves both credentials empty.
    AUsername.clear();
    APassword.clear();
    // A copy, so a handler that changes its registration still gets both calls of this request.
    auto slot = FEvents.OnTargetLoginRequest;
    if (!slot.Handler)
        return false;
    TPXBool result = pxFalse;
    int32_t userLength = 0, passwordLength = 0;
    // The first call passes no buffers and only asks for the lengths. Its result is overwritten by
    // the second call.
    RaiseEvent(slot, AProject, ATargetName.c_str(), static_cast<uint8_t*>(nullptr), &userLength,
               static_cast<uint8_t*>(nullptr), &passwordLength, &result);
    // Buffers hold at least one byte, so data() points at real memory even when the handler asks
    // for 0.
    std::vector<uint8_t> user(std::max(ClampCredentialLength(userLength), 1));
    std::vector<uint8_t> password(std::max(ClampCredentialLength(passwordLength), 1));
    // The handler sees the lengths it may fill, never more than the buffers hold.
    userLength = ClampCredentialLength(userLength);
    passwordLength = ClampCredentialLength(passwordLength);
    RaiseEvent(slot, AProject, ATargetName.c_str(), user.data(), &userLength, password.data(),
               &passwordLength, &result);
    // Only pxTrue accepts. Any other value the handler leaves in result refuses.
    bool accepted = result == pxTrue;
    if (accepted) {
        AUsername = CredentialText(user, userLength);
        APassword = CredentialText(password, passwordLength);
    }
    // Both buffers are zeroed whether or not the credentials were accepted.
    Wipe(user);
    Wipe(password);
    return accepted;
}
