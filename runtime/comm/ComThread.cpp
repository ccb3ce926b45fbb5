#include "ComThread.h"

#include <pthread.h>

#include "ComMessages.h"
#include "plugins/PluginProtocol.h"
#include "settings/ComProfiles.h"

using namespace std::chrono_literals;

TComThread::TComThread(std::string AID) : FID(std::move(AID)) {
    CreateProfiles();
}

TComThread::~TComThread() {
    SafeTerminate();
}

// --- life cycle

void TComThread::Start() {
    if (FStarted.exchange(true))
        return;
    FHandOver.ResetFinished();
    FThread = std::thread([this] {
        FThreadId = std::this_thread::get_id();
        pthread_setname_np(pthread_self(), FID.substr(0, 15).c_str());
        Execute();
        FHandOver.MarkFinished();
    });
}

bool TComThread::Running() const {
    return FStarted.load() && !FHandOver.Finished();
}

void TComThread::SafeTerminate() {
    if (!FStarted.load() || FTerminated.load()) {
        FTerminated = true;
        if (FThread.joinable())
            FThread.join();
        return;
    }
    OnCommand = nullptr;
    OnUpdate = nullptr;
    OnLog = nullptr;
    ClearCommands();
    FAbortCommand = true;
    if (Connected()) {
        SetCommand(ccDisconnect, std::make_unique<TComCommandParams>(0));
        const auto deadline = std::chrono::steady_clock::now() + 10000ms;
        while (Connected() && std::chrono::steady_clock::now() < deadline && !FHandOver.Finished()) {
            FHandOver.RunPending();
            FHandOver.WaitForWork(10ms);
        }
    }
    FTerminated = true;
    FCommandQueue.Wake();
    while (!FHandOver.Finished()) {
        FHandOver.RunPending();
        FHandOver.WaitForWork(50ms);
    }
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
    if (!OnCommThread()) {
        ACall();
        return;
    }
    FHandOver.Call(std::move(ACall));
}

TComThread::TDeferHandOvers::TDeferHandOvers(TComThread& AThread) : FThread(AThread) {
    ++FThread.FDeferDepth;
}

TComThread::TDeferHandOvers::~TDeferHandOvers() {
    if (--FThread.FDeferDepth > 0)
        return;
    std::vector<std::function<void()>> calls;
    calls.swap(FThread.FDeferred);
    for (auto& call : calls)
        FThread.HandOver(std::move(call));
}

// Log and progress may be deferred, so their arguments travel by value.
void TComThread::HandOverOrDefer(std::function<void()> ACall) {
    if (FDeferDepth > 0 && OnCommThread())
        FDeferred.push_back(std::move(ACall));
    else
        HandOver(std::move(ACall));
}

// The handlers are copied on the host thread, inside the hand-over: SafeTerminate
// empties them there too, so the two never race.
void TComThread::SyncCommand(int32_t ASystemID, TComCommandCode ACode, int32_t ARetCode) {
    HandOver([&] {
        if (auto handler = OnCommand)
            handler(*this, ASystemID, ACode, ARetCode);
    });
}

void TComThread::SyncLog(TKLogType ACode, const std::string& AText) {
    HandOverOrDefer([this, ACode, AText] {
        if (auto handler = OnLog)
            handler(ACode, AText);
    });
}

void TComThread::SyncProgress(const std::string& AID, TProgressEventType ACode, const std::string& AText,
                              int32_t AValue) {
    HandOverOrDefer([this, AID, ACode, AText, AValue] {
        if (auto handler = OnProgress)
            handler(AID, ACode, AValue, AText);
    });
}

bool TComThread::SyncLoginRequest(int32_t ASystemID, const std::string& ATargetName, std::string& AUsername,
                                  std::string& APassword) {
    bool result = true;
    AUsername.clear();
    APassword.clear();
    HandOver([&] {
        if (auto handler = OnLoginRequest)
            handler(*this, ASystemID, ATargetName, AUsername, APassword, result);
    });
    return result;
}

void TComThread::SyncUpdate(TGlobalEventType AType, void* AItem) {
    HandOverOrDefer([this, AType, AItem] {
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
    if (auto handler = OnLog)
        handler(lgError, ComMessages::Text("comerr_queue_full"));
}

// --- commands

void TComThread::SetCommand(TComCommandCode ACommand, std::unique_ptr<TComCommandParams> AParams,
                            bool AIfNotLastAdded) {
    SetCommand(TComCommand{ACommand, std::move(AParams)}, AIfNotLastAdded);
}

void TComThread::SetCommand(TComCommand ACommand, bool AIfNotLastAdded) {
    if (FCommandQueue.Add(std::move(ACommand), AIfNotLastAdded) == TComCommandQueue::TAddResult::Full)
        LogQueueFull();
}

void TComThread::Reopen(int32_t ASystemID) {
    SetCommand(ccReopen, std::make_unique<TComCommandParams>(ASystemID), true);
}

// --- target records

void TComThread::SetTargetComResult(int32_t ASystemID, bool AResult) {
    WithTarget(ASystemID, [&](TTargetSystem& t) { t.FTargetComError = !AResult; });
}

void TComThread::SaveTargetSystem(int32_t ASystemID, TTargetSystem& ADestSystem) const {
    std::lock_guard lock(FInfoSync);
    const int index = FTargetSystems.GetBySystemID(ASystemID, false);
    if (index < 0)
        return;
    const TTargetSystem& record = FTargetSystems[index];
    ADestSystem.FModified = !ADestSystem.EqualProperties(record);
    if (ADestSystem.FModified)
        ADestSystem.Assign(record);
}

bool TComThread::IsTargetConnected(int32_t ASystemID) const {
    std::lock_guard lock(FInfoSync);
    const int index = FTargetSystems.GetBySystemID(ASystemID, false);
    return index >= 0 && FTargetSystems[index].FTargetConnected;
}

std::string TComThread::GetAppCodecID(int32_t ASystemID) const {
    return WithTarget(ASystemID, [](TTargetSystem& t) { return t.FAppCodecID; });
}

void TComThread::SetAppCodecID(int32_t ASystemID, const std::string& AValue) {
    WithTarget(ASystemID, [&](TTargetSystem& t) { t.FAppCodecID = AValue; });
}

std::string TComThread::GetAppCodecPropString(int32_t ASystemID) const {
    return WithTarget(ASystemID, [](TTargetSystem& t) { return t.FAppCodecPropString; });
}

void TComThread::SetAppCodecPropString(int32_t ASystemID, const std::string& AValue) {
    WithTarget(ASystemID, [&](TTargetSystem& t) { t.FAppCodecPropString = AValue; });
}

uint32_t TComThread::EffectiveFeatures(int32_t ASystemID) const {
    std::lock_guard lock(FInfoSync);
    const int index = FTargetSystems.GetBySystemID(ASystemID, false);
    if (index < 0)
        return 0;
    const TTargetSystem& t = FTargetSystems[index];
    return t.FTargetValid ? t.FFeatures : ComDefaultFeatures;
}

TComConnectionStatus TComThread::TargetStatus(int32_t ASystemID) const {
    const bool infoOk = TargetInfoOk(ASystemID);
    std::lock_guard lock(FInfoSync);
    const int index = FTargetSystems.GetBySystemID(ASystemID, false);
    const bool connected = index >= 0 && FTargetSystems[index].FTargetConnected;
    const bool reconnecting = index >= 0 && FTargetSystems[index].FReconnecting;
    const bool comResult = index >= 0 && !FTargetSystems[index].FTargetComError;
    if (ASystemID != 0) {
        if (connected)
            return !infoOk ? csNoInfo : comResult ? csConnected : csNoResponse;
        return reconnecting ? csReconnecting : csDisconnected;
    }
    if (!connected)
        return FPrimaryTargetConnecting ? csConnecting : reconnecting ? csReconnecting : csDisconnected;
    if (FPrimaryTargetDisconnecting)
        return csDisconnecting;
    if (FIdle)
        return csIdle;
    if (comResult)
        return csConnected;
    return infoOk ? csNoResponse : csNoInfo;
}

bool TComThread::TargetInfoOk(int32_t ASystemID) const {
    if (!ProfileOf(ASystemID).ReadTargetInfo)
        return true;
    std::lock_guard lock(FInfoSync);
    const int index = FTargetSystems.GetBySystemID(ASystemID, false);
    return index >= 0 && FTargetSystems[index].FTargetInfoRead;
}

bool TComThread::TargetReady(int32_t ASystemID) const {
    return IsTargetConnected(ASystemID) && TargetInfoOk(ASystemID);
}

// --- properties

void TComThread::SetBytesPerAddress(int32_t AValue) {
    if (AValue < 1 || AValue == FBytesPerAddress.load())
        return;
    FBytesPerAddress = AValue;
    {
        std::lock_guard lock(FReadColSync);
        for (int i = 0; i < FReadCollections.Count(); ++i)
            FReadCollections[i].SetBytesPerAddress(AValue);
    }
    std::lock_guard lock(FWriteColSync);
    for (int i = 0; i < FWriteCollections.Count(); ++i)
        FWriteCollections[i].SetBytesPerAddress(AValue);
}

bool TComThread::Connected() const {
    std::lock_guard lock(FInfoSync);
    return FProtocol && FProtocol->ConnectionStatus(static_cast<TPlgHandle>(FProtocolHandle.load()));
}

std::string TComThread::ConnectionDescription() const {
    std::lock_guard lock(FInfoSync);
    return FProtocol ? FProtocol->ConnectionDescription(static_cast<TPlgHandle>(FProtocolHandle.load()))
                     : std::string();
}

std::string TComThread::ProjectFileName() const {
    std::lock_guard lock(FInfoSync);
    return FProjectFileName;
}

void TComThread::SetProjectFileName(const std::string& AValue) {
    std::lock_guard lock(FInfoSync);
    FProjectFileName = AValue;
}

TBytes TComThread::ReadData() const {
    std::lock_guard lock(FReadSync);
    return FReadData;
}

std::string TComThread::TerminalOutputData() {
    std::lock_guard lock(FTerminalSync);
    std::string result;
    result.swap(FTerminalOutputData);
    return result;
}

// --- protocol callbacks

void TComThread::PluginLog(TLogType ACode, const std::string& AText) {
    SyncLog(ComMessages::LogTypeOf(ACode),
            ComMessages::Format(ComMessages::Text("prt_message"), ProtocolDescription(), AText));
}

void TComThread::PluginProgress(const std::string& AID, TProgressType ACode, int32_t AValue,
                                const std::string& AText) {
    const TProgressEventType code = ACode == pStart ? peStart : ACode == pAdvance ? peAdvance : peStop;
    SyncProgress(AID, code, AText, AValue);
}
