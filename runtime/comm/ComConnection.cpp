// Connecting and disconnecting target systems, binding the protocol and driver,
// reading target information with login, reconnecting and target modes.
#include "ComMessages.h"
#include "ComThread.h"
#include "PluginDriver.h"
#include "plugins/PluginProtocol.h"

// Only system 0 with an explicit connect while it is not connected, or with its reconnect flag
// set, drives the protocol. In every other case the result only mirrors whether system 0 is
// connected. Example: DoConnect(3, true) with system 0 connected returns true and marks system 3.
bool TComThread::DoConnect(int32_t ASystemID, bool AExplicit) {
    bool result = false;
    const bool physical =
        ASystemID == 0 && ((AExplicit && !IsTargetConnected(0)) ||
                           FTargets.With(0, [](TTargetSystem& t) { return t.FReconnecting; }));
    if (physical) {
        // The connecting flag is set for the whole attempt and cleared below, whatever the
        // outcome.
        FPrimaryTargetConnecting = true;
        if (!FProtocol) {
            SyncLog(lgError, ComMessages::Text("comerr_no_protocol"));
        } else {
            // A protocol instance is opened only when no handle exists yet.
            bool opened = FProtocolHandle.load() != 0;
            if (!opened)
                opened = OpenProtocolInstance();
            if (opened) {
                const TComProfileValues profile = ProfileValuesOf(0);
                // Protocol and driver properties are reloaded from the profile before every
                // physical connect.
                FProtocol->PropLoad(Handle(), profile.ProtocolPropString);
                FProtocol->DriverPropLoad(Handle(), profile.DriverPropString);
                result = FProtocol->Connect(Handle());
                if (result) {
                    FConnRun = 0;
                    // A new connection invalidates the primary's info, login and validity until
                    // target info is read again.
                    ClearPrimaryFlags();
                }
                // Runs whether or not Connect succeeded.
                AfterProtocolCall();
            }
        }
        FPrimaryTargetConnecting = false;
    } else {
        result = IsTargetConnected(0);
    }
    if (result)
        MarkConnected(ASystemID, AExplicit);
    return result;
}

void TComThread::ClearPrimaryFlags() {
    FPrimaryTargetInfoRead = false;
    FPrimaryTargetValid = false;
    FPrimaryTargetLoggedOn = false;
}

void TComThread::MarkConnected(int32_t ASystemID, bool AExplicit) {
    // An explicit connect or a single system ID marks only that system. An implicit connect of
    // system 0 visits every known system. Example: ReconnectTarget(0) reaches each system, but
    // only those with FReconnecting set are marked.
    const std::vector<int32_t> ids =
        (AExplicit || ASystemID > 0) ? std::vector<int32_t>{ASystemID} : FTargets.SystemIDs();
    for (const int32_t id : ids) {
        const int32_t reconnectCount = ProfileOf(id).ReconnectCount;
        const bool mark = FTargets.With(id, [&](TTargetSystem& t) {
            // Only an unconnected target on an explicit connect, or a target waiting to reconnect,
            // is marked; others stay untouched.
            if (!((AExplicit && !t.FTargetConnected) || t.FReconnecting))
                return false;
            t.ClearTargetInfo(true);
            t.FReconnectCount = reconnectCount;
            t.FReconnecting = false;
            t.FTargetConnected = true;
            return true;
        });
        if (!mark)
            continue;
        // The host is told of each change. Target info is read only when FProtocolEnabled is set.
        SyncCommand(id, ccInfo, 0);
        if (FProtocolEnabled)
            QueryTargetInfo(id, true);
    }
}

bool TComThread::DoDisconnect(int32_t ASystemID, bool AExplicit) {
    bool result = true;
    // A system other than 0, or a system 0 that is not connected, skips the protocol and is only
    // marked.
    if (ASystemID == 0 && IsTargetConnected(0)) {
        FPrimaryTargetDisconnecting = true;
        // Without a protocol the result stays false, so no system is marked.
        result = false;
        if (FProtocol) {
            if (FProtocol->Disconnect(Handle())) {
                result = true;
                ClearPrimaryFlags();
            }
            AfterProtocolCall();
        }
        FPrimaryTargetDisconnecting = false;
    }
    if (result)
        MarkDisconnected(ASystemID, AExplicit);
    return result;
}

void TComThread::MarkDisconnected(int32_t ASystemID, bool AExplicit) {
    // Unlike MarkConnected, an explicit flag does not narrow the set: system 0 always means every
    // known system.
    const std::vector<int32_t> ids = ASystemID > 0 ? std::vector<int32_t>{ASystemID} : FTargets.SystemIDs();
    for (const int32_t id : ids) {
        const bool mark = FTargets.With(id, [&](TTargetSystem& t) {
            if (!t.FTargetConnected)
                return false;
            t.ClearTargetInfo(true);
            // An implicit disconnect keeps FTargetConnected and sets FReconnecting, so the next
            // implicit DoConnect marks the target again. An explicit one ends the connection with
            // no reconnect.
            t.FReconnecting = !AExplicit;
            // Stored credentials are wiped either way, so the next login asks the host again.
            WipeCredentials(t);
            if (AExplicit)
                t.FTargetConnected = false;
            return true;
        });
        if (mark)
            SyncCommand(id, ccInfo, 0);
    }
}

void TComThread::ReconnectTarget(int32_t ASystemID) {
    DoDisconnect(ASystemID, false);
    // The connect result is not checked here.
    DoConnect(ASystemID, false);
}

void TComThread::ReopenNow(int32_t ASystemID) {
    // Only system 0 owns the protocol instance; other IDs do nothing.
    if (ASystemID != 0)
        return;
    DoDisconnect(0, false);
    // BindProtocol returns at once when the protocol is unchanged, so the existing instance stays
    // open and only the driver is rebound and reopened.
    BindProtocol(Protocol());
    BindDriver(Driver());
    if (FProtocol) {
        FProtocol->OpenDriver(Handle(), true);
        AfterProtocolCall();
    }
    DoConnect(0, false);
}

bool TComThread::OpenProtocolInstance() {
    TPlgHandle handle = 0;
    // The handle is stored only after Open succeeds.
    if (!FProtocol->Open(handle))
        return false;
    FProtocolHandle = static_cast<int64_t>(handle);
    // The callback target is registered once and kept across instances; only CloseProtocol
    // unregisters it.
    if (!FCallbackTarget)
        FCallbackTarget = TPluginCallbacks::Register(*this);
    FProtocol->SetCallbackTarget(handle, FCallbackTarget);
    FProtocol->SetLogCallback(handle, &TPluginCallbacks::LogCallback);
    FProtocol->SetProgressCallback(handle, &TPluginCallbacks::ProgressCallback);
    // A protocol that drains the line and leaves the error delay to us can be retried at
    // once; one that does not know the property sleeps the delay itself.
    FCallerErrorDelay = FProtocol->PropSet(handle, ppCallerErrorDelay, 1);
    return true;
}

void TComThread::CloseProtocolInstance() {
    if (!FProtocol)
        return;
    const TPlgHandle handle = Handle();
    std::shared_ptr<TPluginProtocol> old;
    // The handle is zeroed and FProtocol is emptied and published before Close runs; old keeps the
    // plugin object alive until Close returns.
    FProtocolHandle = 0;
    old.swap(FProtocol);
    PublishProtocol();
    if (handle) {
        old->Close(handle);
        FProtocolCalled = true;
        Pause(ProfileOf(0).ThreadSlowDown);
    }
}

void TComThread::BindProtocol(const std::shared_ptr<TPluginProtocol>& AProtocol) {
    // The same pointer is a no-op. A null protocol only closes the current instance.
    if (AProtocol == FProtocol)
        return;
    CloseProtocolInstance();
    if (!AProtocol)
        return;
    FProtocol = AProtocol;
    PublishProtocol();
    OpenProtocolInstance();
    AfterProtocolCall();
}

void TComThread::BindDriver(const std::shared_ptr<TPluginDriver>& ADriver) {
    // Needs an open protocol instance; without one the driver choice is ignored.
    if (!FProtocol || !FProtocolHandle.load())
        return;
    if (ADriver) {
        FProtocol->SetDriver(Handle(), ADriver->Path());
        FProtocol->DriverPropLoad(Handle(), ProfileValuesOf(0).DriverPropString);
    } else {
        // A null driver is passed to the protocol as an empty path.
        FProtocol->SetDriver(Handle(), std::string());
    }
    AfterProtocolCall();
}

void TComThread::CloseProtocol() {
    CloseProtocolInstance();
    if (FCallbackTarget) {
        TPluginCallbacks::Unregister(FCallbackTarget);
        FCallbackTarget = 0;
    }
}

void TComThread::CheckReconnect() {
    for (const int32_t id : FTargets.SystemIDs()) {
        const TComProfileNumbers profile = ProfileOf(id);
        // Targets whose profile sets no reconnect count are never reconnected automatically.
        if (profile.ReconnectCount < 1)
            continue;
        const bool due = FTargets.With(id, [](TTargetSystem& t) {
            if (!t.FTargetConnected || !t.FTargetComError)
                return false;
            if (t.FReconnectCount >= 1)
                --t.FReconnectCount;
            // The counter drops once per check while the target is connected with a communication
            // error. Example: with a count of 3 it goes 3, 2, 1, 0, and the third erroneous check
            // reconnects. A counter already at 0 reconnects at once.
            return t.FReconnectCount <= 0;
        });
        if (!due)
            continue;
        ReconnectTarget(id);
        QueryTargetInfo(id, true);
        const bool infoRead = FTargets.With(id, [](TTargetSystem& t) { return t.FTargetInfoRead; });
        // When info still cannot be read after reconnecting and the profile allows it, the target
        // is switched between bootloader and application mode; any other mode is left as it is.
        if (!infoRead && profile.AutoSwitchMode) {
            const TTargetMode mode = ActiveTargetMode(id);
            if (mode == tmBootloader)
                SetTargetMode(id, tmApplication);
            else if (mode == tmApplication)
                SetTargetMode(id, tmBootloader);
        }
        // The counter restarts from the profile value after every attempt, successful or not.
        const int32_t count = ProfileOf(id).ReconnectCount;
        FTargets.With(id, [&](TTargetSystem& t) { t.FReconnectCount = count; });
    }
}

bool TComThread::QueryTargetInfo(int32_t ASystemID, bool AClearOnFailure) {
    // The retry count comes from the target's profile, and errors are waited out.
    return QueryTargetInfo(ASystemID, AClearOnFailure, ProfileOf(ASystemID).ReadRetryCount, true);
}

bool TComThread::QueryTargetInfo(int32_t ASystemID, bool AClearOnFailure, int32_t AAttempts,
                                 bool AErrorWait) {
    FTargets.With(ASystemID, [](TTargetSystem&) { return 0; }); // make sure the record exists
    // A missing protocol counts as a failed read.
    if (!FProtocol)
        return ClearTargetInfoOnFailure(ASystemID, false, AClearOnFailure);
    const TComProfileValues profile = ProfileValuesOf(ASystemID);
    // When the profile turns info reading off, the call reports success without touching any
    // target state.
    if (!profile.ReadTargetInfo)
        return true;
    TBytes block;
    // A block of a size no unit sends is a damaged reply like a bad CRC: asked again.
    const TComError got = Transfers(
        ASystemID, std::max(AAttempts, 1),
        [&] {
            const TComError attempt = Transfer([&] {
                if (LogCommunicationOn(ASystemID))
                    SyncLog(lgNote, "Reading target info...");
                // An empty block counts as a failed call.
                return FProtocol->Info(Handle(), ASystemID, block) && !block.empty();
            });
            return attempt == TComError::ceNone && !TTargetSystem::ClsInfoSizeIsCorrect(block)
                       ? TComError::ceTransfer
                       : attempt;
        },
        AErrorWait);
    // Info counts as read only when the transfer succeeded and the block was accepted; the outcome
    // is recorded as the target's communication result.
    const bool result = got == TComError::ceNone && AcceptTargetInfo(ASystemID, block, profile);
    SetTargetComResult(ASystemID, result);
    return ClearTargetInfoOnFailure(ASystemID, result, AClearOnFailure);
}

bool TComThread::LinkLost() const {
    // The link counts as lost only while system 0 is marked connected and the protocol reports no
    // connection.
    return FProtocol && IsTargetConnected(0) && !FProtocol->ConnectionStatus(Handle());
}

void TComThread::ReopenLostLink() {
    constexpr auto kReopenInterval = std::chrono::milliseconds(100);
    // Once the line is marked for reconnection, only the connect is left to repeat.
    if (FTargets.With(0, [](TTargetSystem& t) { return t.FReconnecting; }))
        DoConnect(0, false);
    else
        ReconnectTarget(0);
    // Whether the link is back is asked of the protocol after the reopen, not taken from the
    // connect result.
    const bool back = FProtocol && FProtocol->ConnectionStatus(Handle());
    // The first failed reopen tells the user why; the ones after it would only repeat it.
    FQuietProtocolLog = !back;
    if (back)
        return;
    SetTargetComResult(0, false);
    FQuietWait = kReopenInterval;
}

bool TComThread::ClearTargetInfoOnFailure(int32_t ASystemID, bool AResult, bool AClearOnFailure) {
    // On success, or when clearing was not asked for, the result passes through unchanged.
    if (AResult || !AClearOnFailure)
        return AResult;
    // For system 0 the primary flags are cleared too, besides the target record and its debug info
    // validity.
    if (ASystemID == 0)
        ClearPrimaryFlags();
    FTargets.With(ASystemID, [](TTargetSystem& t) {
        t.ClearTargetInfo(false);
        t.FDebugInfoValid = false;
    });
    SyncCommand(ASystemID, ccInfo, 0);
    return false;
}

bool TComThread::AcceptTargetInfo(int32_t ASystemID, const TBytes& ABlock,
                                  const TComProfileValues& AProfile) {
    TTargetSystem parsed;
    // The block is parsed into a temporary record, so a block that fails to parse leaves the
    // stored record untouched.
    if (!parsed.SetInfoString(ABlock))
        return false;
    if (ASystemID == 0)
        FProtocol->PropSet(Handle(), ppMultiTarget, (parsed.FFeatures & tfMultipleTargets) ? 1 : 0);
    bool valid = true;
    // An empty expected name accepts any target. A mismatch only logs and marks the target
    // invalid; the info is still accepted and the call returns true.
    if (!AProfile.ExpectedTargetName.empty()) {
        valid = AProfile.ExpectedTargetName == parsed.FName;
        if (!valid)
            SyncLog(lgWarning, ComMessages::Format(ComMessages::Text("cominf_target_invalid"),
                                                   AProfile.ExpectedTargetName, parsed.FName));
    }
    // The target mode is taken from the features only for info version 2 or later.
    if (parsed.FInfoVersion >= 2)
        SetTargetMode(ASystemID, (parsed.FFeatures & tfApplication) ? tmApplication : tmBootloader);
    bool loggedOn = true;
    if (parsed.FFeatures & tfTargetLogin)
        loggedOn = Login(ASystemID, parsed.FName);
    // A failed login rejects the info, so the caller treats the read as failed.
    if (!loggedOn)
        return false;
    if (ASystemID == 0) {
        FPrimaryTargetInfoRead = true;
        FPrimaryTargetLoggedOn = true;
        FPrimaryTargetValid = valid;
    }
    const bool loadDebugInfo = FTargets.With(ASystemID, [&](TTargetSystem& t) {
        // The debug-info properties are compared before AssignTargetInfo overwrites them, so the
        // comparison sees the old values.
        const bool same = t.DebugInfoPropertiesEqual(parsed);
        t.AssignTargetInfo(parsed);
        t.FTargetInfoRead = true;
        t.FTargetLoggedOn = true;
        t.FTargetValid = valid;
        // Debug info is reloaded when it was not valid or its properties changed, and only if the
        // new properties are valid.
        return (!t.FDebugInfoValid || !same) && t.DebugInfoPropertiesValid();
    });
    SyncCommand(ASystemID, ccInfo, 0);
    // Loading from the target also needs FLoadDebugInfoFromTarget.
    if (FLoadDebugInfoFromTarget && loadDebugInfo) {
        LoadDebugInfo(ASystemID);
        SyncCommand(ASystemID, ccUploadDebugInfo, 0);
    }
    return true;
}

// Credentials live in the record only while they are needed and are wiped after use.
bool TComThread::Login(int32_t ASystemID, const std::string& ATargetName) {
    std::string username, password;
    // Without login data the target is sent ccDisconnect through SetCommand, and the login fails.
    if (!GetLoginData(ASystemID, ATargetName, username, password)) {
        WipeText(username);
        WipeText(password);
        SyncLog(lgError, ComMessages::Text("comerr_login_data"));
        SetCommand(ccDisconnect, std::make_unique<TComCommandParams>(ASystemID));
        return false;
    }
    const bool result = ProtocolLogin(ASystemID, username, password);
    WipeText(username);
    WipeText(password);
    if (!result) {
        // Refused credentials are not tried again; the host is asked anew next time.
        FTargets.With(ASystemID, [](TTargetSystem& t) { WipeCredentials(t); });
        SyncLog(lgError, ComMessages::Text("comerr_login"));
    }
    return result;
}

bool TComThread::GetLoginData(int32_t ASystemID, const std::string& ATargetName, std::string& AUsername,
                              std::string& APassword) {
    bool result = true;
    const bool ask = FTargets.With(
        ASystemID, [](TTargetSystem& t) { return t.FTargetUsername.empty() || t.FTargetPassword.empty(); });
    if (ask) {
        std::string username, password;
        result = SyncLoginRequest(ASystemID, ATargetName, username, password);
        FTargets.With(ASystemID, [&](TTargetSystem& t) {
            WipeCredentials(t);
            t.FTargetUsername = username;
            t.FTargetPassword = password;
        });
        WipeText(username);
        WipeText(password);
    }
    // The credentials are copied out for the caller, who wipes its copies after use.
    FTargets.With(ASystemID, [&](TTargetSystem& t) {
        AUsername = t.FTargetUsername;
        APassword = t.FTargetPassword;
    });
    return result;
}

void TComThread::WipeText(std::string& AText) {
    // The writes go through volatile so that zeroing the characters is not dropped as a dead store
    // before clear().
    volatile char* p = AText.data();
    for (size_t i = 0; i < AText.size(); ++i)
        p[i] = 0;
    AText.clear();
}

void TComThread::WipeCredentials(TTargetSystem& ATarget) {
    WipeText(ATarget.FTargetUsername);
    WipeText(ATarget.FTargetPassword);
}

void TComThread::ForgetLogin(int32_t ASystemID) {
    // Only the login state and credentials are dropped; the read target info is kept.
    FTargets.With(ASystemID, [](TTargetSystem& t) {
        t.FTargetValid = false;
        t.FTargetLoggedOn = false;
        WipeCredentials(t);
    });
}

TTargetMode TComThread::ActiveTargetMode(int32_t ASystemID) const {
    // A system with no record reads as application mode.
    return FTargets.IfExists(ASystemID, tmApplication, [](const TTargetSystem& t) { return t.FActiveMode; });
}
