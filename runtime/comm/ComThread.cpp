/*
 * The host-facing half of the communication thread: it starts and stops the thread, queues
 * commands, routes results and callbacks to the host's handlers, and answers the host's questions
 * about target records and the bound protocol. A call made on the communication thread reaches a
 * handler through FHandOver, either blocking until the host has run it (HandOver) or queued while
 * the thread goes on (Report). The same call made on any other thread runs the handler at once.
 * SafeTerminate keeps running pending hand-overs while it waits, because the thread may be blocked
 * in one that only the host can serve. Record queries take FTargets' lock once per call, and
 * protocol queries use the copy published under FProtocolSync.
 */
#include "ComThread.h"

#include <pthread.h>

#include "ComMessages.h"
#include "plugins/PluginProtocol.h"
#include "settings/ComProfiles.h"

using namespace std::chrono_literals;

TComThread::TComThread(std::string AID) : FID(std::move(AID)) {
    // Runs on the host thread, after a handler failed there.
    FHandOver.SetFailureReport([this](const std::string& AText) {
        // The handler is copied and called only when it is set, with the thread's ID in front of
        // the text.
        if (auto handler = OnLog)
            handler(lgNote, FID + ": " + AText);
    });
}

TComThread::~TComThread() {
    SafeTerminate();
}

// --- life cycle

void TComThread::Start() {
    // The exchange makes a second Start return at once, so only one thread is ever created.
    if (FStarted.exchange(true))
        return;
    // Cleared before the thread exists, so Running reports true from here until Execute returns.
    FHandOver.ResetFinished();
    FThread = std::thread([this] {
        // Stored on the new thread itself, which is what lets OnCommThread tell the thread's own
        // calls from the host's.
        FThreadId = std::this_thread::get_id();
        // Thread names are limited to 15 characters plus the terminator, and a longer name makes
        // the call fail.
        pthread_setname_np(pthread_self(), FID.substr(0, 15).c_str());
        Execute();
        // Marked after Execute returns, which ends SafeTerminate's final wait loop.
        FHandOver.MarkFinished();
    });
}

bool TComThread::Running() const {
    return FStarted.load() && !FHandOver.Finished();
}

void TComThread::SafeTerminate() {
    // Never started or already terminated: only the join is left to do, and a second call finds
    // nothing joinable.
    if (!FStarted.load() || FTerminated.load()) {
        FTerminated = true;
        if (FThread.joinable())
            FThread.join();
        return;
    }
    // The handlers are emptied on the host thread, where the hand-overs copy them, so any
    // hand-over still delivered below finds no handler.
    OnCommand = nullptr;
    OnUpdate = nullptr;
    OnLog = nullptr;
    ClearCommands();
    // Aborts the running command; queued ones were just dropped.
    FAbortCommand = true;
    if (Connected()) {
        // The disconnect for system 0 is the only command left in the queue.
        SetCommand(ccDisconnect, std::make_unique<TComCommandParams>(0));
        const auto deadline = std::chrono::steady_clock::now() + 10000ms;
        // Hand-overs are served while waiting, since the thread may be blocked in one and could
        // not otherwise finish disconnecting before the 10 s deadline.
        while (Connected() && std::chrono::steady_clock::now() < deadline && !FHandOver.Finished()) {
            FHandOver.RunPending();
            FHandOver.WaitForWork(10ms);
        }
    }
    FTerminated = true;
    // The flag is set before the wake, so a thread woken from the queue already sees it and stops.
    FCommandQueue.Wake();
    // There is no deadline here: the loop waits until Execute has returned, serving hand-overs
    // every 50 ms.
    while (!FHandOver.Finished()) {
        FHandOver.RunPending();
        FHandOver.WaitForWork(50ms);
    }
    // Delivers reports posted just before the thread finished.
    FHandOver.RunPending();
    if (FThread.joinable())
        FThread.join();
}

int TComThread::RunPendingCalls() {
    return FHandOver.RunPending();
}

// --- hand-over to the host

bool TComThread::OnCommThread() const {
    return FThreadId.load() == std::this_thread::get_id();
}

void TComThread::HandOver(std::function<void()> ACall) {
    // Off the communication thread, waiting for the host would mean waiting on oneself, so ACall
    // runs directly.
    if (!OnCommThread()) {
        ACall();
        return;
    }
    FHandOver.Call(std::move(ACall));
}

void TComThread::Report(std::function<void()> ACall) {
    if (!OnCommThread()) {
        ACall();
        return;
    }
    FHandOver.Post(std::move(ACall));
}

// The handlers are copied on the host thread, inside the hand-over: SafeTerminate
// empties them there too, so the two never race.
void TComThread::SyncCommand(int32_t ASystemID, TComCommandCode ACode, int32_t ARetCode) {
    // Capturing by reference is enough because HandOver returns only after the host has run the
    // call.
    HandOver([&] {
        if (auto handler = OnCommand)
            handler(*this, ASystemID, ACode, ARetCode);
    });
}

void TComThread::SyncLog(TKLogType ACode, const std::string& AText) {
    // The arguments are captured by value because Report returns before the host runs the call.
    Report([this, ACode, AText] {
        if (auto handler = OnLog)
            handler(ACode, AText);
    });
}

void TComThread::SyncProgress(const std::string& AID, TProgressEventType ACode, const std::string& AText,
                              int32_t AValue) {
    Report([this, AID, ACode, AText, AValue] {
        if (auto handler = OnProgress)
            handler(AID, ACode, AValue, AText);
    });
}

bool TComThread::SyncLoginRequest(int32_t ASystemID, const std::string& ATargetName, std::string& AUsername,
                                  std::string& APassword) {
    // Preset true and with empty credentials, so a missing handler yields success with no user
    // name or password.
    bool result = true;
    AUsername.clear();
    APassword.clear();
    // The credentials are written straight into the caller's strings through the blocking
    // hand-over.
    HandOver([&] {
        if (auto handler = OnLoginRequest)
            handler(*this, ASystemID, ATargetName, AUsername, APassword, result);
    });
    return result;
}

void TComThread::SyncUpdate(TGlobalEventType AType, void* AItem) {
    HandOver([this, AType, AItem] {
        if (auto handler = OnUpdate)
            handler(AType, AItem);
    });
}

// On the communication thread itself (a refused login queues a disconnect) the
// message still goes through the hand-over, so handlers only ever run on the host.
void TComThread::LogQueueFull() {
    if (OnCommThread()) {
        SyncLog(lgError, ComMessages::Text("comerr_queue_full"));
        return;
    }
    // On the host thread the handler is already on the right side and is called directly.
    if (auto handler = OnLog)
        handler(lgError, ComMessages::Text("comerr_queue_full"));
}

// --- commands

void TComThread::SetCommand(TComCommandCode ACommand, std::unique_ptr<TComCommandParams> AParams,
                            bool AIfNotLastAdded) {
    SetCommand(TComCommand{ACommand, std::move(AParams)}, AIfNotLastAdded);
}

void TComThread::SetCommand(TComCommand ACommand, bool AIfNotLastAdded) {
    // Only a full queue is reported; every other add result is silent.
    if (FCommandQueue.Add(std::move(ACommand), AIfNotLastAdded) == TComCommandQueue::TAddResult::Full)
        LogQueueFull();
}

void TComThread::Reopen(int32_t ASystemID) {
    SetCommand(ccReopen, std::make_unique<TComCommandParams>(ASystemID), true);
}

// --- target records

void TComThread::SetTargetComResult(int32_t ASystemID, bool AResult) {
    // With creates the record if it is missing, so a result can be stored before any other access.
    FTargets.With(ASystemID, [&](TTargetSystem& t) { t.FTargetComError = !AResult; });
}

void TComThread::SaveTargetSystem(int32_t ASystemID, TTargetSystem& ADestSystem) const {
    // The 0 only satisfies IfExists' return type; without a record ADestSystem, FModified
    // included, stays as it was.
    FTargets.IfExists(ASystemID, 0, [&](const TTargetSystem& ARecord) {
        // Copies only on a difference: for equal properties FModified is false and nothing is
        // assigned.
        ADestSystem.FModified = !ADestSystem.EqualProperties(ARecord);
        if (ADestSystem.FModified)
            ADestSystem.Assign(ARecord);
        return 0;
    });
}

bool TComThread::IsTargetConnected(int32_t ASystemID) const {
    // Unlike With, IfExists creates no record, and a missing one counts as not connected.
    return FTargets.IfExists(ASystemID, false, [](const TTargetSystem& t) { return t.FTargetConnected; });
}

// The host's queries below create the record, as every access by system ID does.
std::string TComThread::GetAppCodecID(int32_t ASystemID) const {
    return FTargets.With(ASystemID, [](TTargetSystem& t) { return t.FAppCodecID; });
}

void TComThread::SetAppCodecID(int32_t ASystemID, const std::string& AValue) {
    FTargets.With(ASystemID, [&](TTargetSystem& t) { t.FAppCodecID = AValue; });
}

std::string TComThread::GetAppCodecPropString(int32_t ASystemID) const {
    return FTargets.With(ASystemID, [](TTargetSystem& t) { return t.FAppCodecPropString; });
}

void TComThread::SetAppCodecPropString(int32_t ASystemID, const std::string& AValue) {
    FTargets.With(ASystemID, [&](TTargetSystem& t) { t.FAppCodecPropString = AValue; });
}

uint32_t TComThread::EffectiveFeatures(int32_t ASystemID) const {
    // A missing record gives no features (0), while a record not yet valid gives
    // ComDefaultFeatures.
    return FTargets.IfExists(ASystemID, 0u, [](const TTargetSystem& t) {
        return t.FTargetValid ? t.FFeatures : ComDefaultFeatures;
    });
}

TComConnectionStatus TComThread::TargetStatus(int32_t ASystemID) const {
    // Read before the flags and under separate locks, so the two readings may come from slightly
    // different moments.
    const bool infoOk = TargetInfoOk(ASystemID);
    struct TFlags {
        bool Connected = false, Reconnecting = false, ComResult = false;
    };
    // A missing record yields all-false flags, which leads to csDisconnected or, for the primary,
    // to the thread-wide flags.
    const TFlags flags = FTargets.IfExists(ASystemID, TFlags(), [](const TTargetSystem& t) {
        return TFlags{t.FTargetConnected, t.FReconnecting, !t.FTargetComError};
    });
    const bool connected = flags.Connected, reconnecting = flags.Reconnecting, comResult = flags.ComResult;
    // Secondary systems check the info first: connected, info not read and a good result gives
    // csNoInfo.
    if (ASystemID != 0) {
        if (connected)
            return !infoOk ? csNoInfo : comResult ? csConnected : csNoResponse;
        return reconnecting ? csReconnecting : csDisconnected;
    }
    // The primary system (0) also reflects the thread-wide connecting, disconnecting and idle
    // flags.
    if (!connected)
        return FPrimaryTargetConnecting ? csConnecting : reconnecting ? csReconnecting : csDisconnected;
    if (FPrimaryTargetDisconnecting)
        return csDisconnecting;
    if (FIdle)
        return csIdle;
    // Here the result comes before the info: a connected primary with a good result is csConnected
    // even when its info is unread.
    if (comResult)
        return csConnected;
    return infoOk ? csNoResponse : csNoInfo;
}

bool TComThread::TargetInfoOk(int32_t ASystemID) const {
    // When the profile does not read target info, the info counts as present even without a
    // record.
    if (!ProfileOf(ASystemID).ReadTargetInfo)
        return true;
    return FTargets.IfExists(ASystemID, false, [](const TTargetSystem& t) { return t.FTargetInfoRead; });
}

bool TComThread::TargetReady(int32_t ASystemID) const {
    return IsTargetConnected(ASystemID) && TargetInfoOk(ASystemID);
}

// --- properties

void TComThread::SetBytesPerAddress(int32_t AValue) {
    // Values below 1 are ignored, and an unchanged value leaves both stores alone.
    if (AValue < 1 || AValue == FBytesPerAddress.load())
        return;
    FBytesPerAddress = AValue;
    FReadStore.SetBytesPerAddress(AValue);
    FWriteStore.SetBytesPerAddress(AValue);
}

void TComThread::PublishProtocol() {
    std::lock_guard lock(FProtocolSync);
    FHostProtocol = FProtocol;
}

// The host asks the plug-in without a lock: the plug-in answers these while a transfer
// runs on the communication thread, and refuses an instance closed meanwhile.
std::shared_ptr<TPluginProtocol> TComThread::HostProtocol() const {
    std::lock_guard lock(FProtocolSync);
    // The shared pointer is returned as a copy, so the instance stays alive after the lock is
    // released.
    return FHostProtocol;
}

bool TComThread::Connected() const {
    const auto protocol = HostProtocol();
    // Without a bound protocol the thread counts as not connected.
    return protocol && protocol->ConnectionStatus(Handle());
}

std::string TComThread::ConnectionDescription() const {
    const auto protocol = HostProtocol();
    return protocol ? protocol->ConnectionDescription(Handle()) : std::string();
}

std::string TComThread::ProjectFileName() const {
    return FTargets.ProjectFileName();
}

void TComThread::SetProjectFileName(const std::string& AValue) {
    FTargets.SetProjectFileName(AValue);
}

TBytes TComThread::ReadData() const {
    std::lock_guard lock(FResultSync);
    return FReadData;
}

std::string TComThread::TerminalOutputData() {
    std::lock_guard lock(FResultSync);
    std::string result;
    // The swap hands over the stored text and leaves it empty, so a second call returns nothing
    // until new output arrives.
    result.swap(FTerminalOutputData);
    return result;
}

// --- protocol callbacks

void TComThread::PluginLog(TLogType ACode, const std::string& AText) {
    // Set during repeated reopen attempts of a lost line, so only the first attempt's messages
    // reach the log.
    if (FQuietProtocolLog)
        return;
    SyncLog(ComMessages::LogTypeOf(ACode),
            ComMessages::Format(ComMessages::Text("prt_message"), ProtocolDescription(), AText));
}

void TComThread::PluginProgress(const std::string& AID, TProgressType ACode, int32_t AValue,
                                const std::string& AText) {
    // Any progress type other than start or advance is reported as a stop.
    const TProgressEventType code = ACode == pStart ? peStart : ACode == pAdvance ? peAdvance : peStop;
    SyncProgress(AID, code, AText, AValue);
}
