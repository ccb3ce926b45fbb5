/*
 * Owns the runtime project of one connection to the unit. Open binds the runtime library, loads
 * the three plug-ins with their defaults and builds the device map. Start begins the timer, whose
 * ticks run the runtime and poll the link. Runtime callbacks arrive as On… members, each run
 * through Guarded, and are turned into signals. A configuration write moves through the write
 * states one runtime answer at a time: unlock, all parameters, store, then a settle timer that
 * ends in a forced read.
 */
#include "Session.h"

#include "PluginDefaults.h"

#include <QFileInfo>

namespace {

// Online tick interval. SetState switches between this and the offline interval.
constexpr int KTickMs = 10;
// Offline the runtime has nothing to deliver but the last words of an ended connection: a
// slower tick keeps an idle window from waking a hundred times a second.
constexpr int KOfflineTickMs = 100;
// Pause between the store answer and the closing read of a write.
constexpr int KSettleMs = 100;
// A new station is announced after about 40 ticks, so that its address has been read too.
constexpr int KNewStationMs = 390;
// Names of the two progress operations this session reports. The progress display tells them apart
// by these names.
const QString KWriteOperation = QStringLiteral("write");
const QString KEventOperation = QStringLiteral("event");

bool IsKnownUnit(const QString& Name) {
    // The bootloader is accepted under both spellings, and any name starting with "Ferrino" counts
    // as the unit.
    return Name.startsWith(QLatin1String("Ferrino")) || Name == QLatin1String("FNO bootloader") ||
           Name == QLatin1String("FNO Bootloader");
}

} // namespace

QString StateName(TSessionState State) {
    // Indexed by the enum's value, so this list must follow the declaration order of
    // TSessionState.
    static const char* const names[] = {"offline",      "connecting",  "online",       "write unlock",
                                        "write params", "write store", "write settle", "disconnecting"};
    return QString::fromLatin1(names[static_cast<int>(State)]);
}

TConnectionSession::TConnectionSession(QObject* Parent) : QObject(Parent) {
    // A new session is offline, so the timer starts at the slow interval.
    FTimer.setInterval(KOfflineTickMs);
    connect(&FTimer, &QTimer::timeout, this, &TConnectionSession::Tick);
    FSettle.setSingleShot(true);
    FSettle.setInterval(KSettleMs);
    // The settle timer's end is the end of a successful write: the progress closes, the state
    // returns to Online and everything is read again.
    connect(&FSettle, &QTimer::timeout, this, [this] {
        Guarded("WriteSettled", [this] {
            emit ProgressStopped(KWriteOperation);
            SetState(TSessionState::Online);
            emit ConfigWritten();
            ReadAll(true);
        });
    });
    FNewStation.setSingleShot(true);
    FNewStation.setInterval(KNewStationMs);
    // Single-shot: each new-MAC update restarts it, so the announcement waits for the last of
    // them.
    connect(&FNewStation, &QTimer::timeout, this, &TConnectionSession::NewStationAnnounced);
}

TConnectionSession::~TConnectionSession() {
    Close();
}

// Error is optional. A missing runtime library and a failed project build both return false with
// their text. Missing plug-ins do not fail here; MissingPlugin reports them.
bool TConnectionSession::Open(const TAppPaths& Paths, QString* Error) {
    FProgramFolder = Paths.ProgramFolder;
    std::string detail;
    if (!PxRtlBind((Paths.ProgramFolder + "px_runtime.so").toStdString(), &detail)) {
        if (Error)
            *Error = QStringLiteral("Peravex runtime library not found!");
        return false;
    }
    try {
        CreateProject(Paths);
    } catch (const std::exception& e) {
        if (Error)
            *Error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

void TConnectionSession::CreateProject(const TAppPaths& Paths) {
    // The group comes first and gets its handlers before the project is added to it.
    FProjectGroup = std::make_unique<TPXProjectGroup>();
    AttachHandlers();
    FProject = std::make_unique<TPXProject>(FProjectGroup->AddProject());
    FProject->SetDirectory(Paths.SettingsFolder.toStdString());
    FProject->SetDebugInfoFromTarget(pxFalse);
    FDrivers = std::make_unique<TPXPluginList>(FProject->Drivers());
    FProtocols = std::make_unique<TPXPluginList>(FProject->Protocols());
    FApplicationCodecs = std::make_unique<TPXPluginList>(FProject->ApplicationCodecs());
    FDebugInfoLoaders = std::make_unique<TPXPluginList>(FProject->DebugInfoLoaders());
    FCurrentProfile = std::make_unique<TPXComProfile>(FProject->CurrentProfile());
    FTargetSystem = std::make_unique<TPXTargetSystem>(FProject->TargetSystem());

    FIndDrvUSB = FDrivers->Add((Paths.ProgramFolder + "drvcom.so").toStdString());
    FIndProtocol = FProtocols->Add((Paths.ProgramFolder + "prtqmk.so").toStdString());
    FIndAppCodec = FApplicationCodecs->Add((Paths.ProgramFolder + "appcodecqm_qmf.so").toStdString());
    // Add gives a negative index when a plug-in did not load. That plug-in then gets no
    // configuration, and MissingPlugin names it.
    if (FIndDrvUSB >= 0)
        FDrivers->LoadConfig(FIndDrvUSB, KDefaultDriverConfig);
    if (FIndProtocol >= 0)
        FProtocols->LoadConfig(FIndProtocol, KDefaultProtocolConfig);
    if (FIndAppCodec >= 0)
        FApplicationCodecs->LoadConfig(FIndAppCodec, KDefaultCodecConfig);
    // 256 matches the max_msg_size of the protocol defaults.
    FCurrentProfile->SetMaxCollectionSize(256);
    FCurrentProfile->SetDataFillIn(16);

    FDataItems = std::make_unique<TPXDataItemList>(FProject->AddDataItems());
    // The map needs the data item list to exist, and CreateAll fixes the order that configuration
    // files depend on.
    FDeviceMap = std::make_unique<TDeviceMap>(*FDataItems);
    FDeviceMap->CreateAll();
}

void TConnectionSession::AttachHandlers() {
    TPXProjectGroup& g = *FProjectGroup;
    g.OnError = [this](TPXErrorCode c, const std::string& t) { OnError(c, t); };
    g.OnProgress = [this](TPXProgressEvent c, int32_t v, const std::string& t) { OnProgress(c, v, t); };
    // Item updates go through SetItemUpdates so they can be detached and reattached later.
    // Handlers with empty bodies ignore those answers.
    SetItemUpdates(true);
    g.OnTargetLoginRequest = [this](IPXProject, const std::string& n, std::string& u, std::string& p,
                                    TPXBool& r) { OnLogin(n, u, p, r); };
    g.OnCmdTargetInfo = [this](IPXProject, TPXRetCode r) { OnTargetInfo(r); };
    g.OnCmdUploadDebugInfo = [](IPXProject, TPXRetCode) {};
    g.OnCmdRead = [](IPXProject, TPXRetCode, const uint8_t*, int32_t) {};
    g.OnCmdWrite = [this](IPXProject, TPXRetCode r) { OnWrite(r); };
    g.OnCmdWriteAndWait = [this](IPXProject, TPXRetCode r) { OnWriteAndWait(r); };
    g.OnCmdWriteAllParams = [this](IPXProject, TPXRetCode r) { OnWriteAllParams(r); };
    g.OnCmdReset = [](IPXProject, TPXRetCode) {};
    g.OnCmdDownload = [this](IPXProject, TPXRetCode r) { OnDownload(r); };
}

QString TConnectionSession::MissingPlugin() const {
    // Checked in this order, so only the first missing plug-in is named, with its full path. Empty
    // when all three loaded.
    const std::pair<int, std::pair<const char*, const char*>> plugins[] = {
        {FIndDrvUSB, {"err_driver", "drvcom.so"}},
        {FIndProtocol, {"err_protocol", "prtqmk.so"}},
        {FIndAppCodec, {"err_appcodec", "appcodecqm_qmf.so"}},
    };
    for (const auto& [index, message] : plugins)
        if (index < 0)
            return FormatLanguageText(FTexts.Text(message.first), FProgramFolder + message.second);
    return {};
}

void TConnectionSession::Start() {
    // Needs a successful Open. ForceUpdate makes the items report again, and PollLink gives the
    // link a state before the first tick.
    FProject->BuildCollections();
    FDataItems->ForceUpdate();
    PollLink();
    FTimer.start();
}

QString TConnectionSession::RuntimeLocalization() const {
    return FProjectGroup ? QString::fromStdString(FProjectGroup->LocalizationSave()) : QString();
}

QString TConnectionSession::ProtocolLocalization() const {
    std::string document;
    if (FProtocols && FIndProtocol >= 0 && FProtocols->LocalizationSave(FIndProtocol, document))
        return QString::fromStdString(document);
    return {};
}

void TConnectionSession::LoadRuntimeLocalization(const QString& Document) {
    // An empty document leaves the runtime's texts as they are.
    if (FProjectGroup && !Document.isEmpty())
        FProjectGroup->LocalizationLoad(Document.toStdString());
}

void TConnectionSession::LoadProtocolLocalization(const QString& Document) {
    if (FProtocols && FIndProtocol >= 0 && !Document.isEmpty() &&
        !FProtocols->LocalizationLoad(FIndProtocol, Document.toStdString()))
        emit LogLine(llWarning, QStringLiteral("The protocol plug-in refused the language's texts."), false);
}

void TConnectionSession::Close() {
    // The timers stop first so no tick or settle runs during the teardown. The wrappers are
    // released before the group is finalized. A second call, as from the destructor after Close,
    // finds no group and only unbinds.
    FTimer.stop();
    FSettle.stop();
    FNewStation.stop();
    if (!FProjectGroup) {
        PxRtlUnbind();
        return;
    }
    try {
        FDeviceMap.reset();
        FDataItems.reset();
        FDrivers.reset();
        FProtocols.reset();
        FApplicationCodecs.reset();
        FDebugInfoLoaders.reset();
        FCurrentProfile.reset();
        FTargetSystem.reset();
        FProject.reset();
        FProjectGroup->Finalize();
    } catch (const std::exception&) {
        // Going away; nothing left to tell the user.
    }
    FProjectGroup.reset();
    PxRtlUnbind();
}

bool TConnectionSession::Writing() const {
    // Depends on the write states being declared together from WriteUnlock to WriteSettle, in the
    // order StateName lists them.
    return FState >= TSessionState::WriteUnlock && FState <= TSessionState::WriteSettle;
}

void TConnectionSession::SetState(TSessionState State) {
    // Setting the same state again emits nothing and leaves the timer alone.
    if (State == FState)
        return;
    FState = State;
    FTimer.setInterval(State == TSessionState::Offline ? KOfflineTickMs : KTickMs);
    emit StateChanged(State);
}

// ---- timer ------------------------------------------------------------------------------

void TConnectionSession::Tick() {
    if (!FProjectGroup)
        return;
    // Each step runs through Guarded under its own name.
    Guarded("TimerTick", [this] { FProjectGroup->RunPeriodic(); });
    Guarded("PollLink", [this] { PollLink(); });
}

void TConnectionSession::PollLink() {
    TLinkStatus link;
    link.HasProject = FProject != nullptr;
    // The snapshot is compared with the last one, and only a change updates FLink and emits
    // LinkChanged.
    if (link.HasProject) {
        link.Status = FProject->ConnectionStatus();
        link.Queued = FProject->IsCommandQueued() == pxTrue;
        // Once every item has been received it stays so until the next reset of ours: the
        // walk over the whole list is not repeated every tick.
        link.DataReceived = FLink.DataReceived || FDataItems->DataReceived() == pxTrue;
        link.Download = FProject->IsDownloadInProgress() == pxTrue;
        if (link.Status != pxcsDisconnected) {
            link.ConnectionString = ConnectionDescription(link.Status);
            const int frc = FProject->ConnectionFRC();
            // Activity is emitted on each change of the connection's FRC, even when the rest of
            // the snapshot is unchanged.
            if (frc != FOldFrc) {
                FOldFrc = frc;
                emit Activity(frc);
            }
        }
    }
    if (link == FLink)
        return;
    const TPXComConnectionStatus before = FLink.Status;
    FLink = link;
    if (link.Status == pxcsConnected) {
        FWasConnected = true;
        // A connection moves only Connecting or Offline to Online, so a write in progress keeps
        // its state.
        if (FState == TSessionState::Connecting || FState == TSessionState::Offline)
            SetState(TSessionState::Online);
    }
    // A connection that ended also ends a write in progress, so Write never stays disabled.
    if (link.Status == pxcsDisconnected && before != pxcsDisconnected && Writing())
        WriteFailed();
    // Offline waits for queued commands to drain, so a Disconnecting state lasts while commands
    // are still queued.
    if (link.Status == pxcsDisconnected && !link.Queued)
        SetState(TSessionState::Offline);
    // An unchanged version raises no update: check the first one the unit sent here.
    if (FFirmwareCheckPending && link.Status == pxcsConnected)
        Guarded("CheckFirmware", [this] { CheckFirmware(*FDeviceMap->FDItemFWVersion); });
    emit LinkChanged(FLink);
}

QString TConnectionSession::ConnectionDescription(TPXComConnectionStatus Status) {
    // It follows the connection, not the exchanges: asked for when the status changes and
    // once a second, not on every tick.
    constexpr qint64 KDescriptionAgeMs = 1000;
    // The cached text is reused while the status is the same and the text is younger than a
    // second.
    if (Status == FLink.Status && FDescriptionAge.isValid() && FDescriptionAge.elapsed() < KDescriptionAgeMs)
        return FLink.ConnectionString;
    FDescriptionAge.start();
    return QString::fromStdString(FProject->ConnectionString());
}

// ---- commands ---------------------------------------------------------------------------

void TConnectionSession::Connect() {
    // Any write ends first. Read and write stay disabled until CheckFirmware accepts the unit.
    // FTriggerRead lets the target info answer start the one unforced read, and the login counter
    // starts again so the first login is answered from FLogin.
    EndWrite();
    FReadEnabled = FWriteEnabled = false;
    FTriggerRead = true;
    FFirmwareWarned = false;
    FFirmwareCheckPending = true;
    FLoginRequests = 0;
    ResetDataReceived();
    FDeviceMap->FDItemFWVersion->ForceUpdate();
    FProject->CmdConnect();
    // Stays Connecting until PollLink sees the link connected.
    SetState(TSessionState::Connecting);
}

void TConnectionSession::Disconnect() {
    EndWrite();
    FProject->CmdDisconnect();
    // Stays Disconnecting until PollLink sees the link down with no command queued.
    SetState(TSessionState::Disconnecting);
}

void TConnectionSession::ReadAll(bool Forced) {
    if (Forced)
        FTriggerRead = true;
    // Unforced calls read only while FTriggerRead is set, so each connection reads once on its
    // own. Forced calls always read.
    if (!FTriggerRead)
        return;
    // Reset first so the sticky flag in PollLink tracks this read.
    ResetDataReceived();
    FDataItems->TriggerRead();
    FDeviceMap->FDItemFB1Pulses->SetUsage(pxduValue);
    FTriggerRead = false;
    emit ReadStarted();
}

void TConnectionSession::ResetDataReceived() {
    FDataItems->ResetDataReceived();
    // Cleared in FLink too, because PollLink keeps an earlier true.
    FLink.DataReceived = false;
}

void TConnectionSession::StartWrite(bool ResetUnit) {
    // Three progress steps, one for each answer from OnWrite, OnWriteAllParams and OnWriteAndWait.
    // Writing the unlock item starts the chain, and its answer arrives in OnWrite.
    FResetUnit = ResetUnit;
    SetState(TSessionState::WriteUnlock);
    emit ProgressStarted(KWriteOperation, FTexts.Text("inf_configwriting"), 3);
    try {
        FDeviceMap->FDItemEEDisableReg->SetValueToWriteAsInt(1);
    } catch (...) {
        // If the unlock cannot be set, the write state ends before the exception goes on to the
        // caller.
        EndWrite();
        throw;
    }
}

bool TConnectionSession::WriteNow(TPXDataItem* Item, int64_t Value) {
    // Refused while not connected, while commands are queued or during the unlock step. Once
    // accepted it returns true, whatever becomes of the write.
    if (!Connected() || FLink.Queued || FState == TSessionState::WriteUnlock)
        return false;
    Guarded("WriteNow", [&] { Item->SetValueToWriteAsInt(Value); });
    return true;
}

bool TConnectionSession::StartFirmwareDownload(const QString& FileName, QString* Reason) {
    const auto refuse = [Reason](const QString& Text) {
        if (Reason)
            *Reason = Text;
        return false;
    };
    if (!Connected())
        return refuse(FTexts.Text("err_notconnected"));
    if (FDownloading || FLink.Download)
        return refuse(FTexts.Text("err_downloadrunning"));
    const QFileInfo file(FileName);
    if (!file.isFile() || !file.isReadable())
        return refuse(FormatLanguageText(FTexts.Text("err_firmwarefile"), FileName));
    // Errors the runtime reports until OnDownload are collected for FirmwareDownloaded.
    FDownloadErrors.clear();
    FProject->CmdDownload(file.absoluteFilePath().toStdString());
    FDownloading = true;
    return true;
}

void TConnectionSession::EndWrite() {
    FSettle.stop();
    if (Writing())
        emit ProgressStopped(KWriteOperation);
    // The state leaves the write only after the progress is stopped, and returns to Online or
    // Offline by the connection.
    if (Writing())
        SetState(Connected() ? TSessionState::Online : TSessionState::Offline);
}

void TConnectionSession::WriteFailed() {
    EndWrite();
    emit Message(TMsgIcon::Stop, FTexts.Text("err_configwrite"));
}

// ---- runtime events ---------------------------------------------------------------------

void TConnectionSession::SetItemUpdates(bool Attached) {
    // Without a group there is nothing to attach to. False clears the handler so updates stop.
    if (!FProjectGroup)
        return;
    if (Attached)
        FProjectGroup->OnItemUpdate = [this](IPXProject, IPXDataItemList, IPXDataItem i) { OnItemUpdate(i); };
    else
        FProjectGroup->OnItemUpdate = nullptr;
}

void TConnectionSession::OnError(TPXErrorCode ErrorCode, const std::string& Text) {
    Guarded("EventError", [&] {
        QString text = QString::fromStdString(Text);
        // The runtime's login trace carries the password: it never reaches the log.
        if (const qsizetype at = text.indexOf(QLatin1String("password: ")); at >= 0)
            text = text.left(at + 10) + QStringLiteral("***");
        if (ErrorCode == pxerrError && FDownloading)
            FDownloadErrors << text;
        // Errors are logged with the flag set and warnings without it. Other codes reach the log
        // only while the profile logs communication.
        if (ErrorCode == pxerrError)
            emit LogLine(llError, text, true);
        else if (ErrorCode == pxerrWarning)
            emit LogLine(llWarning, text, false);
        else if (FCurrentProfile && FCurrentProfile->LogCommunication() == pxTrue)
            emit LogLine(llNote, text, false);
    });
}

void TConnectionSession::OnProgress(TPXProgressEvent EventCode, int32_t Value, const std::string& Text) {
    Guarded("EventProgress", [&] {
        // Start, advance and any other code map to start, step and stop of the event operation.
        if (EventCode == pxpeStart)
            emit ProgressStarted(KEventOperation, QString::fromStdString(Text), Value);
        else if (EventCode == pxpeAdvance)
            emit ProgressAdvanced(KEventOperation, Value);
        else
            emit ProgressStopped(KEventOperation);
    });
}

void TConnectionSession::OnItemUpdate(IPXDataItem DataItem) {
    Guarded("EventItemUpdate", [&] {
        // Handles unknown to the map, or updates arriving after Close, are ignored.
        TPXDataItem* item = FDeviceMap ? FDeviceMap->ByHandle(DataItem) : nullptr;
        if (!item)
            return;
        TDeviceMap& m = *FDeviceMap;
        if (item == m.FDItemFWVersion)
            CheckFirmware(*item);
        else if (item == m.FDItemNewMacFlag && item->Value() != 0)
            FNewStation.start();
        emit ItemUpdated(*item);
    });
}

void TConnectionSession::OnTargetInfo(TPXRetCode ReturnCode) {
    Guarded("EventTargetInfo", [&] {
        // Only a read that succeeded is judged. A unit that is invalid, not logged on or unknown
        // by name is refused and disconnected.
        if (ReturnCode != pxrcOk || FTargetSystem->TargetInfoRead() != pxTrue)
            return;
        const QString name = QString::fromStdString(FTargetSystem->Name());
        if (FTargetSystem->TargetValid() != pxTrue || FTargetSystem->TargetLoggedOn() != pxTrue ||
            !IsKnownUnit(name)) {
            emit Message(TMsgIcon::Stop, FTexts.Text("err_incompatibledevice"));
            Disconnect();
            return;
        }
        ReadAll(false);
    });
}

void TConnectionSession::OnLogin(const std::string& TargetName, std::string& Username, std::string& Password,
                                 TPXBool& LoginResult) {
    Guarded("EventTargetLoginRequest", [&] {
        // The first request is answered with the stored login without asking. Each later one on
        // this connection waits for the user's answer in question, and a refusal fails the login.
        TLoginQuestion question{QString::fromStdString(TargetName), FLogin, true};
        // The unit asks again only when it refused what it got: then the user decides.
        if (++FLoginRequests > 1) {
            question.Accepted = false;
            emit LoginRequested(question);
            if (!question.Accepted) {
                LoginResult = pxFalse;
                return;
            }
        }
        Username = question.Credentials.Username.toStdString();
        Password = question.Credentials.Password.toStdString();
        LoginResult = pxTrue;
    });
}

void TConnectionSession::OnDownload(TPXRetCode ReturnCode) {
    Guarded("EventDownload", [&] {
        // Answers to downloads this session did not start are ignored. The result carries the
        // collected errors one per line.
        if (!FDownloading)
            return;
        FDownloading = false;
        emit FirmwareDownloaded(ReturnCode == pxrcOk, FDownloadErrors.join(QLatin1Char('\n')));
    });
}

// Runs only on versions the unit sent: defaults and loaded files set the item locally too.
void TConnectionSession::CheckFirmware(TPXDataItem& Item) {
    // Local edits, items not received and a link that is not connected are skipped, so the check
    // stays pending until a received version arrives.
    if (FLocalEdit || Item.DataReceived() != pxTrue || !FProject ||
        FProject->ConnectionStatus() != pxcsConnected)
        return;
    FFirmwareCheckPending = false;
    const QByteArray version = QString::fromStdString(Item.ValueAsText()).toLatin1();
    bool compatible = false;
    if (version.size() == 2) {
        FBootMode = version[0] == '\0' && version[1] == '\0';
        // Two zero bytes mean boot mode, which is accepted but keeps read and write disabled.
        // Otherwise bytes 54 and 0 give 540, which is accepted, while 53 and 7 give 537, which is
        // refused. A version not two bytes long is refused.
        compatible =
            10 * static_cast<uint8_t>(version[0]) + static_cast<uint8_t>(version[1]) > 537 || FBootMode;
    }
    if (compatible) {
        FReadEnabled = FWriteEnabled = !FBootMode;
        emit LinkChanged(FLink);
        return;
    }
    // Told once per connection: Read starts disabled after Connect, so "only when Read was
    // enabled" alone would never tell about a unit that is incompatible from the start.
    if (FReadEnabled || !FFirmwareWarned)
        emit Message(TMsgIcon::Stop, IncompatibleFirmwareMessage(FTexts));
    FFirmwareWarned = true;
    FReadEnabled = FWriteEnabled = false;
    emit LinkChanged(FLink);
}

bool TConnectionSession::WriteStepDone(TSessionState Step, TPXRetCode ReturnCode) {
    // An answer that does not belong to the current step, such as one from WriteNow while Online,
    // is ignored. A failed answer ends the write with a message.
    if (FState != Step)
        return false;
    if (ReturnCode != pxrcOk) {
        WriteFailed();
        return false;
    }
    return true;
}

void TConnectionSession::OnWrite(TPXRetCode ReturnCode) {
    Guarded("EventWrite", [&] {
        if (!WriteStepDone(TSessionState::WriteUnlock, ReturnCode))
            return;
        SetState(TSessionState::WriteParams);
        // Every item is marked for writing before all parameters are sent.
        FDataItems->TriggerWrite();
        FProject->CmdWriteAllParams();
        emit ProgressAdvanced(KWriteOperation, 0);
    });
}

void TConnectionSession::OnWriteAllParams(TPXRetCode ReturnCode) {
    Guarded("EventWriteAllParams", [&] {
        if (!WriteStepDone(TSessionState::WriteParams, ReturnCode))
            return;
        SetState(TSessionState::WriteStore);
        // The store waits 5000 ms when the unit restarts, otherwise 1000 ms.
        FDeviceMap->FDItemEEWriteConfig->SetWriteDelayMS(FResetUnit ? 5000 : 1000);
        FDeviceMap->FDItemEEWriteConfig->SetValueToWriteAsInt(1);
        emit ProgressAdvanced(KWriteOperation, 0);
    });
}

void TConnectionSession::OnWriteAndWait(TPXRetCode ReturnCode) {
    Guarded("EventWriteAndWait", [&] {
        if (!WriteStepDone(TSessionState::WriteStore, ReturnCode))
            return;
        emit ProgressAdvanced(KWriteOperation, 0);
        // The pause before the closing read runs on a timer, not on the window's thread.
        SetState(TSessionState::WriteSettle);
        FSettle.start();
    });
}
