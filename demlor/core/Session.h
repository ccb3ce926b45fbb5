#pragma once
// The connection session: the runtime project with its plug-ins and device map, connect,
// identity and firmware checks, read-all and the four-step configuration write. It owns the
// 10 ms timer that lets the runtime deliver its events and tells the window everything through
// signals; nothing in here blocks or sleeps.
#include "AppPaths.h"
#include "DeviceMap.h"
#include "LanguageKeys.h"
#include "Messages.h"
#include "px_rtl_caller.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

enum class TSessionState {
    Offline,      // no connection
    Connecting,   // connect queued, the unit not yet checked
    Online,       // connected
    WriteUnlock,  // write step 1: regulation held while the configuration is written
    WriteParams,  // step 2: every parameter item
    WriteStore,   // step 3: the unit stores its configuration (and restarts when asked to)
    WriteSettle,  // step 4: a short pause before the closing read
    Disconnecting // disconnect queued
};
QString StateName(TSessionState State);

// What the window's actions and status line depend on; compared tick by tick so that an
// unchanged connection costs no work on screen.
struct TLinkStatus {
    bool HasProject = false;
    TPXComConnectionStatus Status = pxcsDisconnected;
    bool Queued = false;
    bool DataReceived = false;
    bool Download = false;
    QString ConnectionString;
    bool operator==(const TLinkStatus&) const = default;
};

// A login the unit asks for: the handler fills the credentials and sets Accepted.
struct TLoginQuestion {
    QString TargetName;
    TLoginCredentials Credentials;
    bool Accepted = false;
};

class TConnectionSession : public QObject {
    Q_OBJECT
public:
    explicit TConnectionSession(QObject* Parent = nullptr);
    ~TConnectionSession() override;

    // Binds the runtime of the program folder, creates the project, adds the plug-ins and the
    // device map. False with a message for the user when the runtime cannot be bound.
    bool Open(const TAppPaths& Paths, QString* Error);
    bool IsOpen() const { return FProject != nullptr; }
    // Plug-ins that could not be added; empty when all three are there.
    QString MissingPlugin() const;
    // The language of the session's messages to the user.
    void SetTexts(const TLanguageTexts& Texts) { FTexts = Texts; }
    // After start-up: collections built, every item reported once, the timer running.
    void Start();
    void Close();

    TSessionState State() const { return FState; }
    const TLinkStatus& Link() const { return FLink; }
    bool ReadEnabled() const { return FReadEnabled; }
    bool WriteEnabled() const { return FWriteEnabled; }
    bool BootMode() const { return FBootMode; }
    bool Writing() const;
    bool Connected() const { return FLink.HasProject && FLink.Status == pxcsConnected; }
    bool WasConnected() const { return FWasConnected; }
    void SetWasConnected(bool Value) { FWasConnected = Value; }

    TDeviceMap& Map() const { return *FDeviceMap; }
    TPXProject* Project() const { return FProject.get(); }
    TPXPluginList* Drivers() const { return FDrivers.get(); }
    TPXComProfile* Profile() const { return FCurrentProfile.get(); }
    TPXTargetSystem* TargetSystem() const { return FTargetSystem.get(); }
    int DriverIndex() const { return FIndDrvUSB; }
    void SetLogin(const TLoginCredentials& Login) { FLogin = Login; }
    const TLoginCredentials& Login() const { return FLogin; }

    void Connect();
    void Disconnect();
    // Reads everything once; unforced only when a read is still due since Connect.
    void ReadAll(bool Forced);
    // The items already hold the collected values. ResetUnit: the unit restarts after storing.
    void StartWrite(bool ResetUnit);
    // Writes one value now when the line is free (the input-check phase).
    bool WriteNow(TPXDataItem* Item, int64_t Value);
    // Firmware update, also for tools without a window: queues the download of a .qmf file into
    // the connected unit. The runtime decodes it with the codec, enters the boot loader, writes
    // the segments and resets the unit; progress arrives as ProgressStarted/Advanced/Stopped of
    // the operation "event", the end as FirmwareDownloaded. False with the reason in words when
    // no download can start (not connected, one already running, the file unreadable).
    bool StartFirmwareDownload(const QString& FileName, QString* Reason);
    bool Downloading() const { return FDownloading; }
    // The runtime's and the protocol plug-in's localization documents: what they use now, and
    // a language's replacement (empty texts change nothing).
    QString RuntimeLocalization() const;
    QString ProtocolLocalization() const;
    void LoadRuntimeLocalization(const QString& Document);
    void LoadProtocolLocalization(const QString& Document);

    // Values set here, not by the unit (files, defaults): no firmware check on them.
    void SetLocalEdit(bool Local) { FLocalEdit = Local; }
    // Item updates are held back while the window collects control values into the items.
    void SetItemUpdates(bool Attached);
    // Runs one timer tick now (tests and the first pass).
    void Tick();

signals:
    void StateChanged(TSessionState State);
    void LinkChanged(const TLinkStatus& Link);
    void Activity(int Step); // the connection's frame counter moved
    void ItemUpdated(TPXDataItem& Item);
    void LogLine(int Level, const QString& Text, bool Show);
    void Message(TMsgIcon Icon, const QString& Text);
    void LoginRequested(TLoginQuestion& Question);
    void ProgressStarted(const QString& Operation, const QString& Text, int Steps);
    void ProgressAdvanced(const QString& Operation, int Position);
    void ProgressStopped(const QString& Operation);
    void ReadStarted();
    void ConfigWritten();
    void NewStationAnnounced();
    // The download's end: Ok, or the runtime's error lines of the download (e.g. the codec's
    // reason for refusing the file), one per line.
    void FirmwareDownloaded(bool Ok, const QString& Errors);

private:
    void CreateProject(const TAppPaths& Paths);
    void AttachHandlers();
    void SetState(TSessionState State);
    void PollLink();
    QString ConnectionDescription(TPXComConnectionStatus Status);
    void ResetDataReceived();
    void EndWrite();
    void WriteFailed();
    // True when Step is the write step in progress and it succeeded; a failure ends the write.
    bool WriteStepDone(TSessionState Step, TPXRetCode ReturnCode);
    void CheckFirmware(TPXDataItem& Item);
    void OnError(TPXErrorCode ErrorCode, const std::string& Text);
    void OnProgress(TPXProgressEvent EventCode, int32_t Value, const std::string& Text);
    void OnItemUpdate(IPXDataItem DataItem);
    void OnTargetInfo(TPXRetCode ReturnCode);
    void OnLogin(const std::string& TargetName, std::string& Username, std::string& Password,
                 TPXBool& LoginResult);
    void OnWrite(TPXRetCode ReturnCode);
    void OnWriteAllParams(TPXRetCode ReturnCode);
    void OnWriteAndWait(TPXRetCode ReturnCode);
    void OnDownload(TPXRetCode ReturnCode);
    // Every runtime handler catches its own errors and logs them.
    template <typename F> void Guarded(const char* Name, F&& Body) {
        try {
            Body();
        } catch (const std::exception& e) {
            emit LogLine(llError, QStringLiteral("Exception in %1").arg(QString::fromLatin1(Name)), false);
            emit LogLine(llError, QString::fromUtf8(e.what()), false);
        }
    }

    TSessionState FState = TSessionState::Offline;
    TLinkStatus FLink;
    int FOldFrc = -1;
    QElapsedTimer FDescriptionAge; // since the connection's description was last asked for
    bool FReadEnabled = false, FWriteEnabled = false, FBootMode = false, FTriggerRead = false;
    bool FFirmwareWarned = false, FFirmwareCheckPending = false, FResetUnit = false;
    bool FWasConnected = false, FLocalEdit = false;
    bool FDownloading = false;
    QStringList FDownloadErrors;
    int FIndDrvUSB = -1, FIndProtocol = -1, FIndAppCodec = -1;
    QString FProgramFolder;
    TLanguageTexts FTexts;
    TLoginCredentials FLogin;
    int FLoginRequests = 0;
    QTimer FTimer;
    QTimer FSettle;
    QTimer FNewStation;

    std::unique_ptr<TPXProjectGroup> FProjectGroup;
    std::unique_ptr<TPXProject> FProject;
    std::unique_ptr<TPXPluginList> FDrivers, FProtocols, FApplicationCodecs, FDebugInfoLoaders;
    std::unique_ptr<TPXComProfile> FCurrentProfile;
    std::unique_ptr<TPXTargetSystem> FTargetSystem;
    std::unique_ptr<TPXDataItemList> FDataItems;
    std::unique_ptr<TDeviceMap> FDeviceMap;
};
