#pragma once
// The communication thread of a project: owns one protocol instance, consumes the
// command queue, reads and writes the collections, keeps one target-system record per
// system ID, and reports to the host thread by blocking hand-over.
//
// Locks (all re-entrant): FInfoSync (target records, project file name, host queries
// to the protocol), FPrfSync (profiles, plug-in lookups), FReadSync (FReadData),
// FReadColSync / FWriteColSync (collections), FTerminalSync (terminal output); the
// command lock lives in the queue. Order where they nest: collection lock, info lock,
// profile lock. No lock is ever held while the thread waits for the host.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ComCollection.h"
#include "ComCommandQueue.h"
#include "ComHandOver.h"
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

// The settings of one system's communication profile that the thread works with,
// copied out under the profile lock.
struct TComProfileValues {
    bool Found = false; // an active profile exists (else these are the defaults)
    bool AutoSwitchMode = false;
    int32_t DataFillIn = 3;
    std::string ExpectedTargetName;
    bool LogCommunication = false;
    int32_t MaxCollectionSize = 512;
    int32_t ReadRetryCount = 5;
    bool ReadTargetInfo = true;
    int32_t ReconnectCount = 10;
    int32_t ThreadSlowDown = 0;
    bool SortAppSegments = true;
    TTargetMode TargetMode = tmApplication;
    int32_t WriteRetryCount = 5;
    std::string ProtocolID, ProtocolPropString;
    std::string DriverID, DriverPropString;
};

class TComThread : public TComCollectionOwner, public TItemCollections, private IPluginCallbackTarget {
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
    void ReadCollectionLock(int CIndex);
    void ReadCollectionUnlock(int CIndex);
    void ReadCollectionFlush(int CIndex);
    void ReadCollectionDataClear(int CIndex);
    void ReadCollectionDataAdd(int CIndex, const TAddress& AAddress, int32_t ADataSize,
                               int32_t ADataTypeByteSize, TEndianness AEndianness) override;
    void ReadCollectionDataFinalize(int CIndex);
    bool ReadCollectionDataGet(int CIndex, const TAddress& AAddress, int32_t ADataSize,
                               int32_t ADataTypeByteSize, TEndianness AEndianness, TValues& AData,
                               TTimeStamps& ATimeStamps, bool& ADataModified) const override;
    bool ReadCollectionHasData(int CIndex) const override;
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
    void WriteCollectionLock(int CIndex);
    void WriteCollectionUnlock(int CIndex);
    int WriteCollectionCount() const;

    TComCollectionLimits CollectionLimits(int32_t ASystemID) const override;

    // --- profiles, plug-ins and target records
    // The project list's plug-in lists, where protocol, driver and codec are looked up by ID.
    void SetPluginLists(TPluginList* AProtocols, TPluginList* ADrivers, TPluginList* AAppCodecs);
    void LoadComProfiles(int32_t ASystemID, const TComProfiles& AProfiles);
    void SaveComProfiles(int32_t ASystemID, TComProfiles& AProfiles) const;
    bool EqualComProfiles(int32_t ASystemID, const TComProfiles& AProfiles) const;
    TComProfileValues ProfileOf(int32_t ASystemID) const;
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
    int32_t NextRecordID(int32_t& AIndex, bool& AConnected, bool& AReady);
    void RefreshNextTargetInfo();
    void PollNextTerminal();
    void IdleWait();
    void Pause(int AMilliseconds);
    bool IsGroupA(TComCommandCode ACode) const;
    void Reject() { FCommandRetCode = 1; }

    // --- hand-over to the host (ComThread.cpp)
    bool OnCommThread() const;
    void HandOver(std::function<void()> ACall);
    void HandOverOrDefer(std::function<void()> ACall);
    void SyncCommand(int32_t ASystemID, TComCommandCode ACode, int32_t ARetCode);
    void SyncLog(TKLogType ACode, const std::string& AText);
    void SyncProgress(const std::string& AID, TProgressEventType ACode, const std::string& AText,
                      int32_t AValue);
    bool SyncLoginRequest(int32_t ASystemID, const std::string& ATargetName, std::string& AUsername,
                          std::string& APassword);
    void SyncUpdate(TGlobalEventType AType, void* AItem);
    void LogQueueFull();
    // While one exists, log and progress hand-overs of the communication thread are
    // collected and handed over when the last one ends (after the locks it outlives).
    class TDeferHandOvers {
    public:
        explicit TDeferHandOvers(TComThread& AThread);
        ~TDeferHandOvers();
        TDeferHandOvers(const TDeferHandOvers&) = delete;
        TDeferHandOvers& operator=(const TDeferHandOvers&) = delete;

    private:
        TComThread& FThread;
    };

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
    void ClearPrimaryFlags();
    bool ClearTargetInfoOnFailure(int32_t ASystemID, bool AResult, bool AClearOnFailure);
    bool AcceptTargetInfo(int32_t ASystemID, const TBytes& ABlock, const TComProfileValues& AProfile);
    bool Login(int32_t ASystemID, const std::string& ATargetName);
    static void WipeText(std::string& AText);
    static void WipeCredentials(TTargetSystem& ATarget);
    void CheckReconnect();
    bool QueryTargetInfo(int32_t ASystemID, bool AClearOnFailure);
    bool GetLoginData(int32_t ASystemID, const std::string& ATargetName, std::string& AUsername,
                      std::string& APassword);
    void ForgetLogin(int32_t ASystemID);
    TTargetMode ActiveTargetMode(int32_t ASystemID) const;
    void SetTargetMode(int32_t ASystemID, TTargetMode AMode);
    void ProfilesChanged(TGlobalEventType AType, void* AItem);
    void CreateProfiles();
    std::shared_ptr<TPlugin> AppCodecOf(int32_t ASystemID) const;
    bool TargetInfoOk(int32_t ASystemID) const;
    bool TargetReady(int32_t ASystemID) const;
    bool PrimaryConnected() const { return IsTargetConnected(0); }
    // Runs AFunc on the system's record (created if missing) under the info lock.
    template <typename F> auto WithTarget(int32_t ASystemID, F AFunc) const {
        std::lock_guard lock(FInfoSync);
        return AFunc(FTargetSystems[FTargetSystems.GetBySystemID(ASystemID, true)]);
    }
    void SetTargetComResult(int32_t ASystemID, bool AResult);

    // --- protocol calls (ComTransfers.cpp)
    TPlgHandle Handle() const;
    bool LogCommunicationOn(int32_t ASystemID);
    void AfterProtocolCall();
    bool ProtocolDataRead(int32_t ASystemID, uint32_t AAddress, TBytes& ABuffer);
    bool ProtocolDataWrite(int32_t ASystemID, uint32_t AAddress, bool ACheckReply,
                           std::span<const uint8_t> AData);
    bool ProtocolDownload(int32_t ASystemID, uint32_t AAddress, std::span<const uint8_t> AData);
    bool ProtocolUpload(int32_t ASystemID, uint32_t AAddress, std::span<uint8_t> ABuffer);
    bool ProtocolLogin(int32_t ASystemID, const std::string& AUsername, const std::string& APassword);
    bool ProtocolReset(int32_t ASystemID);
    bool ProtocolBootMode(int32_t ASystemID);
    bool TerminalExchange(int32_t ASystemID, const std::string* AInput);
    void ResetWait();

    // --- collections on the thread side (ComThreadCollections.cpp)
    bool ReadNextCollectionItem();
    bool WriteNextClosedCollection();
    bool WriteCollectionByID(const std::string& AID);
    // Writes every segment of a collection and clears it; the caller holds the write lock.
    bool WriteCollectionSegments(TComCollection& ACollection);
    void LogCollectionWritten(bool AResult, const std::string& AID);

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
    int32_t FCollectionsReadIndex = -1;
    TBytes FCollectionData;
    TComCommandQueue FCommandQueue;
    std::unique_ptr<TComProfiles> FComProfiles;
    std::unique_ptr<TComProfile> FDefaultComProfile;
    std::atomic<uint32_t> FConnRun{0};
    bool FFirstReadCollection = false;
    bool FFirstReadCollectionSet = false;
    std::atomic<bool> FLoadDebugInfoFromTarget{true};
    std::string FProjectFileName;
    std::shared_ptr<TPluginProtocol> FProtocol; // touched by the thread only, and by the host under FInfoSync
    std::atomic<int64_t> FProtocolHandle{0};
    std::atomic<bool> FProtocolEnabled{true};
    TComCollections FReadCollections;
    std::atomic<bool> FPrimaryTargetConnecting{false};
    std::atomic<bool> FPrimaryTargetDisconnecting{false};
    std::atomic<bool> FPrimaryTargetInfoRead{false};
    std::atomic<bool> FPrimaryTargetLoggedOn{false};
    std::atomic<bool> FPrimaryTargetValid{false};
    TBytes FReadData;
    int32_t FRefreshInfoCnt = 0;
    int32_t FRefreshTerminalCnt = 0;
    mutable TTargetSystems FTargetSystems; // records are created on first reference
    std::string FTerminalOutputData;
    TComCollections FWriteCollections;
    std::atomic<bool> FAbortCommand{false};
    int32_t FCommandRetCode = 0;
    std::atomic<bool> FIdle{false};
    bool FProtocolCalled = false;
    TPluginList* FProtocols = nullptr;
    TPluginList* FDrivers = nullptr;
    TPluginList* FAppCodecs = nullptr;

    mutable std::recursive_mutex FInfoSync;
    mutable std::recursive_mutex FPrfSync;
    mutable std::recursive_mutex FReadSync;
    mutable std::recursive_mutex FReadColSync;
    mutable std::recursive_mutex FTerminalSync;
    mutable std::recursive_mutex FWriteColSync;

    TComHandOver FHandOver;
    std::thread FThread;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FStarted{false};
    std::atomic<std::thread::id> FThreadId{};
    uint64_t FCallbackTarget = 0;
    int FDeferDepth = 0; // communication thread only
    bool FSwitchingMode = false;
    std::vector<std::function<void()>> FDeferred;
};
