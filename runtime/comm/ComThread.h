#pragma once
// The communication thread of a project: owns one protocol instance, consumes the
// command queue, reads and writes the collections, keeps one target-system record per
// system ID, and reports to the host thread by blocking hand-over.
//
// Its state lives in parts, each guarding itself with one plain mutex: the command queue,
// the target records (FTargets), the read and the write collection store (FReadStore,
// FWriteStore), the profile store (FProfiles), and two small leaf locks (FResultSync for
// the fetched results, FProtocolSync for the host's view of the protocol instance).
// Lock order: a collection store's lock may be held while the target records' or the
// profile store's lock is taken (merging segments and checking a write read the
// profile and the record); no other lock is taken while one is held. No lock is held
// while a plug-in is called or a host handler runs: what either needs is copied out first.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ComClock.h"
#include "ComCollectionStore.h"
#include "ComCommandQueue.h"
#include "ComError.h"
#include "ComHandOver.h"
#include "ComProfileStore.h"
#include "ComTargetRecords.h"
#include "TargetInfo.h"
#include "base/Base.h"
#include "base/ItemCollections.h"
#include "base/LogEvents.h"
#include "plugins/PluginCallbacks.h"

class TComThread;
class TComProfile;
class TComProfiles;
class TPluginProtocol;
class TPluginDriver;
class TPluginAppCodec;
class TPluginList;
class TPlugin;

using TComCommandEvent =
    std::function<void(TComThread& AThread, int32_t ASystemID, TComCommandCode ACommand, int32_t ARetCode)>;
// AUsername and APassword come back as 8-bit texts; AResult is preset true.
using TComLoginEvent =
    std::function<void(TComThread& AThread, int32_t ASystemID, const std::string& ATargetName,
                       std::string& AUsername, std::string& APassword, bool& AResult)>;

// Default feature set of a system whose info block has not made it valid.
constexpr uint32_t ComDefaultFeatures = 0x9E00;

class TComThread final : public TComCollectionOwner, public TItemCollections, private IPluginCallbackTarget {
public:
    explicit TComThread(std::string AID);
    ~TComThread();
    TComThread(const TComThread&) = delete;
    TComThread& operator=(const TComThread&) = delete;

    // --- life cycle (host thread)
    void Start();
    // Disconnects, waits up to 10 s for it while delivering hand-overs, then ends the
    // thread and waits for it, still delivering hand-overs.
    void SafeTerminate();
    // Runs the hand-overs this thread is waiting on; the host calls it periodically.
    int RunPendingCalls();
    // The clock the thread pauses by (real time unless set); set it before Start.
    void SetClock(TComClock& AClock) { FClock = &AClock; }
    bool Running() const;

    // --- commands
    void SetCommand(TComCommandCode ACommand, std::unique_ptr<TComCommandParams> AParams,
                    bool AIfNotLastAdded = false);
    void SetCommand(TComCommand ACommand, bool AIfNotLastAdded);
    void ClearCommands() { FCommandQueue.Clear(); }
    bool IsCommandQueued() const { return FCommandQueue.IsCommandQueued(); }
    bool CommandQueued(TComCommandCode ACode) const { return FCommandQueue.CommandQueued(ACode); }
    bool DownloadInProgress() const { return CommandQueued(ccDownload); }
    void Reopen(int32_t ASystemID);

    // --- collections (index outside the list: nothing, -1, empty text or false)
    int ReadCollectionAdd(TComCollectionMode AMode, int32_t ASystemID);
    void ReadCollectionClear();
    void ReadCollectionDelete(int CIndex);
    int ReadCollectionFind(const std::string& AID) const override;
    std::string ReadCollectionID(int CIndex) const;
    void ReadCollectionFlush(int CIndex);
    void ReadCollectionDataClear(int CIndex);
    void ReadCollectionDataAdd(int CIndex, const TAddress& AAddress, int32_t ADataSize,
                               int32_t ADataTypeByteSize, TEndianness AEndianness) override;
    void ReadCollectionDataFinalize(int CIndex);
    // Copies the collection's records into ASnapshot (for distribution without the lock)
    // and flushes them; false when CIndex is outside the list.
    bool ReadCollectionTake(int CIndex, TComCollection& ASnapshot);
    int ReadCollectionCount() const;

    int WriteCollectionAdd(TComCollectionMode AMode, int32_t ASystemID);
    void WriteCollectionClear();
    void WriteCollectionClose(int CIndex) override;
    void WriteCollectionDataAdd(int CIndex, const TAddress& AAddress, int32_t ADataSize,
                                int32_t ADataTypeByteSize, TEndianness AEndianness,
                                std::span<const uint8_t> AData) override;
    void WriteCollectionDataFinalize(int CIndex) override;
    void WriteCollectionDelete(int CIndex);
    int WriteCollectionFind(const std::string& AID) const override;
    std::string WriteCollectionID(int CIndex) const;
    int WriteCollectionCount() const;

    TComCollectionLimits CollectionLimits(int32_t ASystemID) const override;

    // --- profiles, plug-ins and target records
    // The project list's plug-in lists, where protocol, driver and codec are looked up by ID.
    void SetPluginLists(TPluginList* AProtocols, TPluginList* ADrivers, TPluginList* AAppCodecs);
    void LoadComProfiles(int32_t ASystemID, const TComProfiles& AProfiles);
    void SaveComProfiles(int32_t ASystemID, TComProfiles& AProfiles) const;
    bool EqualComProfiles(int32_t ASystemID, const TComProfiles& AProfiles) const;
    // The profile's numbers and switches; with its texts (plug-ins and their settings, the
    // expected name) from ProfileValuesOf.
    TComProfileNumbers ProfileOf(int32_t ASystemID) const;
    TComProfileValues ProfileValuesOf(int32_t ASystemID) const;
    void SaveTargetSystem(int32_t ASystemID, TTargetSystem& ADestSystem) const;
    void ClearDebugInfoBackup(int32_t ASystemID);
    TComConnectionStatus TargetStatus(int32_t ASystemID) const;
    bool IsTargetConnected(int32_t ASystemID) const;
    std::string GetAppCodecID(int32_t ASystemID) const;
    void SetAppCodecID(int32_t ASystemID, const std::string& AValue);
    std::string GetAppCodecPropString(int32_t ASystemID) const;
    void SetAppCodecPropString(int32_t ASystemID, const std::string& AValue);
    uint32_t EffectiveFeatures(int32_t ASystemID) const;

    // --- properties
    int32_t BytesPerAddress() const { return FBytesPerAddress.load(); }
    void SetBytesPerAddress(int32_t AValue);
    bool Connected() const;
    std::string ConnectionDescription() const;
    uint32_t ConnRun() const { return FConnRun.load(); }
    std::shared_ptr<TPluginDriver> Driver() const;
    std::string DriverID() const;
    std::string DriverPropString() const;
    std::shared_ptr<TPluginProtocol> Protocol() const;
    std::string ProtocolID() const;
    std::string ProtocolDescription() const;
    std::string ProtocolPropString() const;
    const std::string& ID() const { return FID; }
    bool LoadDebugInfoFromTarget() const { return FLoadDebugInfoFromTarget.load(); }
    void SetLoadDebugInfoFromTarget(bool AValue) { FLoadDebugInfoFromTarget = AValue; }
    std::string ProjectFileName() const;
    void SetProjectFileName(const std::string& AValue);
    bool ProtocolEnabled() const { return FProtocolEnabled.load(); }
    TBytes ReadData() const;
    // Returns the stored terminal output and empties it.
    std::string TerminalOutputData();

    TComCommandEvent OnCommand;
    TLogEvent OnLog;
    TComLoginEvent OnLoginRequest;
    TProgressEvent OnProgress;
    TGlobalEvent OnUpdate;

private:
    // --- protocol callbacks (IPluginCallbackTarget)
    void PluginLog(TLogType ACode, const std::string& AText) override;
    void PluginProgress(const std::string& AID, TProgressType ACode, int32_t AValue,
                        const std::string& AText) override;

    // --- main loop and dispatch (ComThread.cpp)
    void Execute();
    void RunPass();
    void DispatchGroupA(TComCommandCode ACode, TComCommandParams* AParams, int32_t ASystemID);
    void DispatchGroupB(TComCommandCode ACode, TComCommandParams* AParams, int32_t ASystemID);
    void ExecuteCommand(TComCommandCode ACode, TComCommandParams* AParams, int32_t ASystemID);
    void PeriodicWork();
    // Logs the exception being handled (inside a catch-all) at note level, naming AWhat.
    void LogFailure(const std::string& AWhat);
    void RefreshNextTargetInfo();
    void PollNextTerminal();
    void IdleWait();
    void Pause(int AMilliseconds);
    // A pause that ends early when the thread is asked to stop.
    void PauseUnlessStopped(std::chrono::milliseconds ADuration);
    bool StopRequested() const { return FAbortCommand.load() || FTerminated.load(); }
    // With nothing to read or write the unit is only checked at the keep-alive rate; a pass
    // before that is due waits instead (false).
    bool KeepAliveDue();
    bool IsGroupA(TComCommandCode ACode) const;
    void Reject() { FCommandRetCode = 1; }

    // --- hand-over to the host (ComThread.cpp)
    bool OnCommThread() const;
    // A question: the thread waits until the host has run ACall.
    void HandOver(std::function<void()> ACall);
    // A report (log line, progress): queued for the host, the thread goes on.
    void Report(std::function<void()> ACall);
    void SyncCommand(int32_t ASystemID, TComCommandCode ACode, int32_t ARetCode);
    void SyncLog(TKLogType ACode, const std::string& AText);
    void SyncProgress(const std::string& AID, TProgressEventType ACode, const std::string& AText,
                      int32_t AValue);
    bool SyncLoginRequest(int32_t ASystemID, const std::string& ATargetName, std::string& AUsername,
                          std::string& APassword);
    void SyncUpdate(TGlobalEventType AType, void* AItem);
    void LogQueueFull();

    // --- connection (ComConnection.cpp)
    bool DoConnect(int32_t ASystemID, bool AExplicit);
    void MarkConnected(int32_t ASystemID, bool AExplicit);
    bool DoDisconnect(int32_t ASystemID, bool AExplicit);
    void MarkDisconnected(int32_t ASystemID, bool AExplicit);
    void ReconnectTarget(int32_t ASystemID);
    void ReopenNow(int32_t ASystemID);
    void BindProtocol(const std::shared_ptr<TPluginProtocol>& AProtocol);
    void BindDriver(const std::shared_ptr<TPluginDriver>& ADriver);
    void CloseProtocol();
    bool OpenProtocolInstance();
    void CloseProtocolInstance();
    // Gives the host its copy of the bound protocol (after every change of FProtocol).
    void PublishProtocol();
    std::shared_ptr<TPluginProtocol> HostProtocol() const;
    void ClearPrimaryFlags();
    bool ClearTargetInfoOnFailure(int32_t ASystemID, bool AResult, bool AClearOnFailure);
    bool AcceptTargetInfo(int32_t ASystemID, const TBytes& ABlock, const TComProfileValues& AProfile);
    bool Login(int32_t ASystemID, const std::string& ATargetName);
    static void WipeText(std::string& AText);
    static void WipeCredentials(TTargetSystem& ATarget);
    void CheckReconnect();
    // The line closed under a connected target (its port vanished): reopening it is the
    // only thing worth trying.
    bool LinkLost() const;
    // Tries to reopen a lost line at once; a failed try waits a little before the next pass.
    void ReopenLostLink();
    bool QueryTargetInfo(int32_t ASystemID, bool AClearOnFailure);
    // AAttempts transfers of the info block at most; AErrorWait: wait the error delay when
    // all of them failed.
    bool QueryTargetInfo(int32_t ASystemID, bool AClearOnFailure, int32_t AAttempts, bool AErrorWait);
    bool GetLoginData(int32_t ASystemID, const std::string& ATargetName, std::string& AUsername,
                      std::string& APassword);
    void ForgetLogin(int32_t ASystemID);
    TTargetMode ActiveTargetMode(int32_t ASystemID) const;
    void SetTargetMode(int32_t ASystemID, TTargetMode AMode);
    std::shared_ptr<TPlugin> AppCodecOf(int32_t ASystemID) const;
    bool TargetInfoOk(int32_t ASystemID) const;
    bool TargetReady(int32_t ASystemID) const;
    bool PrimaryConnected() const { return IsTargetConnected(0); }
    void SetTargetComResult(int32_t ASystemID, bool AResult);

    // --- protocol calls (ComTransfers.cpp)
    TPlgHandle Handle() const;
    bool LogCommunicationOn(int32_t ASystemID);
    void AfterProtocolCall();
    // One transfer: no protocol bound -> ceNoProtocol; else ACall and the slow-down; a failure
    // on a line that closed meanwhile is ceLinkLost.
    TComError Transfer(const std::function<bool()>& ACall);
    // Up to AAttempts transfers while another one can help, at once one after the other; then
    // the record's communication result, and the error delay when they all failed
    // (AErrorWait). The status thus changes only when the retries are used up.
    TComError Transfers(int32_t ASystemID, int32_t AAttempts, const std::function<TComError()>& ATransfer,
                        bool AErrorWait = true);
    // The protocol's error delay, waited here when the protocol leaves it to its caller.
    void ErrorWait();
    void SetBaseAddress(int32_t ASystemID);
    TComError ProtocolDataRead(int32_t ASystemID, uint32_t AAddress, TBytes& ABuffer);
    TComError ProtocolDataWrite(int32_t ASystemID, uint32_t AAddress, bool ACheckReply,
                                std::span<const uint8_t> AData);
    TComError ProtocolDownload(int32_t ASystemID, uint32_t AAddress, std::span<const uint8_t> AData);
    TComError ProtocolUpload(int32_t ASystemID, uint32_t AAddress, std::span<uint8_t> ABuffer);
    bool ProtocolLogin(int32_t ASystemID, const std::string& AUsername, const std::string& APassword);
    bool ProtocolReset(int32_t ASystemID);
    bool ProtocolBootMode(int32_t ASystemID);
    bool TerminalExchange(int32_t ASystemID, const std::string* AInput);
    void KeepTerminalOutput(const TBytes& AOutput);
    // One reset or bootloader request, not repeated (a second one could restart the unit
    // twice), without the error delay: the unit's restart is awaited next.
    TComError SendRestart(int32_t ASystemID, bool ABootloader);
    // After a reset or bootloader entry: asks for the target info until the unit answers or
    // the protocol's reset delay has passed; whether it answered.
    bool AwaitRestart(int32_t ASystemID);
    // Whether a restart whose request went unacknowledged happened after all: the unit
    // answers in the mode it was sent to.
    bool RestartedInto(int32_t ASystemID, bool AApplication);

    // --- collections on the thread side (ComThreadCollections.cpp)
    bool ReadNextCollectionItem();
    bool WriteNextClosedCollection();
    bool WriteCollectionByID(const std::string& AID);
    // Whether a write collection of the system can be written now.
    TComWriteCheck WriteCheck(int32_t ASystemID) const;
    // Writes the segments taken out of a write collection, logging start and outcome.
    bool WriteJob(const TComWriteJob& AJob);

    // --- target commands (TargetCommands.cpp)
    void CmdRead(const TAddressCountParams& AParams);
    void CmdWrite(TAddressParams& AParams, bool ACheckReply);
    void CmdReset(int32_t ASystemID);
    void CmdResetToBoot(int32_t ASystemID);
    bool CmdTerminal(const TTextParams& AParams);
    void LoadDebugInfo(int32_t ASystemID);
    bool Download(const TDataPathParams& AParams);
    bool DownloadWithCodec(int32_t ASystem, const TDataPathParams& AParams, TPluginAppCodec& ACodec,
                           TPlgHandle AHandle, std::string& AError);
    bool UploadDebugInfoFromTarget(int32_t ASystemID, TBytes& AData);
    int32_t UploadChunkSize(int32_t ASystemID);
    bool LoadDdpBackup(const TTargetSystem& ARecord, TBytes& AData) const;
    bool SaveDdpBackup(const TTargetSystem& ARecord, const TBytes& AData);
    void DeleteDdpBackup(int32_t ASystemID);
    std::string DdpBackupPath(const TTargetSystem& ARecord) const;
    void LogDisconnected(int32_t ASystemID);

    // --- state
    const std::string FID;
    std::atomic<int32_t> FBytesPerAddress{1};
    TBytes FCollectionData;
    TComCommandQueue FCommandQueue;
    TComProfileStore FProfiles;
    TComTargetRecords FTargets;
    TComCollectionStore FReadStore{*this};
    TComCollectionStore FWriteStore{*this};
    std::atomic<uint32_t> FConnRun{0};
    bool FFirstReadCollection = false;
    bool FFirstReadCollectionSet = false;
    std::atomic<bool> FLoadDebugInfoFromTarget{true};
    std::shared_ptr<TPluginProtocol> FProtocol; // communication thread only
    std::atomic<int64_t> FProtocolHandle{0};
    std::atomic<bool> FProtocolEnabled{true};
    std::atomic<bool> FPrimaryTargetConnecting{false};
    std::atomic<bool> FPrimaryTargetDisconnecting{false};
    std::atomic<bool> FPrimaryTargetInfoRead{false};
    std::atomic<bool> FPrimaryTargetLoggedOn{false};
    std::atomic<bool> FPrimaryTargetValid{false};
    int32_t FRefreshInfoCnt = 0;
    int32_t FRefreshTerminalCnt = 0;
    std::atomic<bool> FAbortCommand{false};
    int32_t FCommandRetCode = 0;
    std::atomic<bool> FIdle{false};
    bool FProtocolCalled = false;
    // The protocol leaves its error delay to this thread (it drains the line instead).
    bool FCallerErrorDelay = false;
    TComClock::TTime FNextKeepAlive{};
    // A pass that chose to wait (keep-alive not due, a lost line not back): how long.
    std::chrono::milliseconds FQuietWait{0};
    // Repeated reopen attempts of a lost line keep the protocol's messages to the first.
    std::atomic<bool> FQuietProtocolLog{false};

    // The results the host fetches.
    mutable std::mutex FResultSync;
    TBytes FReadData;
    std::string FTerminalOutputData;

    // The protocol and instance the host asks for status and description; a copy of
    // FProtocol kept for the host, which calls it after letting go of the lock.
    mutable std::mutex FProtocolSync;
    std::shared_ptr<TPluginProtocol> FHostProtocol;

    TComHandOver FHandOver;
    std::thread FThread;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FStarted{false};
    std::atomic<std::thread::id> FThreadId{};
    uint64_t FCallbackTarget = 0;
    TComClock* FClock = &SteadyComClock();
};
