// The communication thread's main loop: one command (or periodic work) per pass.
#include "ComMessages.h"
#include "ComThread.h"
#include "base/ExceptionText.h"

using namespace std::chrono_literals;

namespace {
// With nothing to read or write the unit is asked for its target info this often.
constexpr auto kKeepAliveInterval = 1000ms;
// The longest a waiting pass sleeps before it looks again (collections may have come).
constexpr auto kLongestQuietWait = 100ms;
} // namespace

void TComThread::Execute() {
    while (!FTerminated) {
        try {
            RunPass();
        } catch (...) {
            // A failing pass must not end the thread; the next pass goes on.
            LogFailure("pass");
        }
    }
    try {
        CloseProtocol();
    } catch (...) {
        LogFailure("closing the protocol");
    }
}

void TComThread::LogFailure(const std::string& AWhat) {
    const std::string text = FID + ": " + AWhat + " failed: " + CurrentExceptionText();
    try {
        SyncLog(lgNote, text);
    } catch (...) {
        // The report itself failed; nothing is left to tell it to.
    }
}

void TComThread::RunPass() {
    FAbortCommand = false;
    FProtocolCalled = false;
    FCommandRetCode = 0;
    FQuietWait = 0ms;
    if (!LinkLost())
        FQuietProtocolLog = false;
    TComCommand command = FCommandQueue.Next();
    const int32_t systemID = command.Parameters ? command.Parameters->SystemID() : 0;
    try {
        if (IsGroupA(command.Command))
            DispatchGroupA(command.Command, command.Parameters.get(), systemID);
        else
            DispatchGroupB(command.Command, command.Parameters.get(), systemID);
    } catch (...) {
        FCommandRetCode = 1;
        LogFailure("command " + std::to_string(static_cast<int>(command.Command)));
    }
    command.Parameters.reset();
    const TComCommandCode active = FCommandQueue.ActiveCommand();
    if (active != ccNone)
        SyncCommand(systemID, active, FCommandRetCode);
    const bool primaryConnected = PrimaryConnected();
    if (FQuietWait.count() > 0) {
        // A pass that chose to wait leaves the status as the last pass with work left it.
        if (!FTerminated)
            FCommandQueue.WaitForCommand(std::min<std::chrono::milliseconds>(FQuietWait, kLongestQuietWait));
        ++FConnRun;
        return;
    }
    FIdle = !FProtocolCalled && primaryConnected;
    if (FIdle)
        IdleWait();
    else if (!FProtocolCalled && !primaryConnected && !FTerminated)
        FCommandQueue.WaitForCommand(100ms); // nothing to do until a command comes
    ++FConnRun;
}

bool TComThread::IsGroupA(TComCommandCode ACode) const {
    switch (ACode) {
    case ccAppMode:
    case ccBootMode:
    case ccConnect:
    case ccDisconnect:
    case ccReopen:
    case ccTerminalRawData:
        return true;
    default:
        return false;
    }
}

void TComThread::DispatchGroupA(TComCommandCode ACode, TComCommandParams* AParams, int32_t ASystemID) {
    if (!AParams)
        return Reject();
    switch (ACode) {
    case ccAppMode:
        SetTargetMode(ASystemID, tmApplication);
        break;
    case ccBootMode:
        SetTargetMode(ASystemID, tmBootloader);
        break;
    case ccConnect:
        if (IsTargetConnected(ASystemID))
            return Reject();
        DoConnect(ASystemID, true);
        break;
    case ccDisconnect:
        if (!IsTargetConnected(ASystemID))
            return Reject();
        DoDisconnect(ASystemID, true);
        break;
    case ccReopen:
        ReopenNow(ASystemID);
        break;
    case ccTerminalRawData:
        if (auto* p = dynamic_cast<TIntParams*>(AParams))
            FProtocolEnabled = (p->Value() & 0xFF) != 0;
        else
            Reject();
        break;
    default:
        break;
    }
}

void TComThread::DispatchGroupB(TComCommandCode ACode, TComCommandParams* AParams, int32_t ASystemID) {
    // A command that cannot run now is answered as rejected: reporting it done would
    // tell the host that a write or a reset happened when it did not.
    const bool isCommand = ACode != ccNone;
    if (!PrimaryConnected()) {
        if (isCommand)
            Reject();
        return;
    }
    // A line whose port vanished is reopened as soon as the port is back, whatever the
    // profile's retry counts; until then nothing else can run.
    if (LinkLost() && ProfileOf(0).ReconnectCount >= 1) {
        if (isCommand)
            Reject();
        ReopenLostLink();
        return;
    }
    if (!FProtocolEnabled) {
        auto* text = dynamic_cast<TTextParams*>(AParams);
        if (ACode == ccTerminal && text && ASystemID == 0) {
            if (TerminalExchange(0, &text->Text()))
                FCommandQueue.SetActiveCommand(ccNone);
            return;
        }
        if (isCommand)
            Reject();
        if (ACode != ccTerminal)
            TerminalExchange(0, nullptr);
        return;
    }
    const bool previousIdle = FIdle;
    if (ProfileOf(0).ReadTargetInfo &&
        !(FPrimaryTargetInfoRead && FPrimaryTargetValid && FPrimaryTargetLoggedOn)) {
        if (isCommand)
            Reject();
        QueryTargetInfo(0, true);
    } else {
        ExecuteCommand(ACode, AParams, ASystemID);
    }
    if (!previousIdle && FQuietWait.count() == 0)
        CheckReconnect();
}

void TComThread::ExecuteCommand(TComCommandCode ACode, TComCommandParams* AParams, int32_t ASystemID) {
    if (ACode == ccNone)
        return PeriodicWork();
    if (!AParams)
        return Reject();
    switch (ACode) {
    case ccDownload:
        if (auto* p = dynamic_cast<TDataPathParams*>(AParams); !p || !Download(*p))
            Reject();
        break;
    case ccInfo:
        QueryTargetInfo(ASystemID, true);
        FCommandQueue.SetActiveCommand(ccNone);
        break;
    case ccRead:
        if (auto* p = dynamic_cast<TAddressCountParams*>(AParams))
            CmdRead(*p);
        else
            Reject();
        break;
    case ccResetToBoot:
        CmdResetToBoot(ASystemID);
        break;
    case ccReset:
        CmdReset(ASystemID);
        break;
    case ccWrite:
    case ccWriteAndDelay:
    case ccWriteWithoutReply:
        if (auto* p = dynamic_cast<TAddressParams*>(AParams)) {
            CmdWrite(*p, ACode != ccWriteWithoutReply);
            if (auto* d = dynamic_cast<TAddressDelayParams*>(p); d && ACode != ccWriteWithoutReply)
                Pause(d->Delay());
        } else {
            Reject();
        }
        break;
    case ccWriteCollection:
        if (auto* p = dynamic_cast<TTextParams*>(AParams); !p || !WriteCollectionByID(p->Text()))
            Reject();
        break;
    case ccTerminal:
        if (auto* p = dynamic_cast<TTextParams*>(AParams)) {
            if (CmdTerminal(*p))
                FCommandQueue.SetActiveCommand(ccNone);
            else
                Reject();
        } else {
            Reject();
        }
        break;
    case ccUploadDebugInfo:
        LoadDebugInfo(ASystemID);
        break;
    default: // ccUpload and unknown codes
        Reject();
        break;
    }
}

void TComThread::PeriodicWork() {
    const bool read = ReadNextCollectionItem();
    const bool wrote = WriteNextClosedCollection();
    if (!read && !wrote) {
        if (!KeepAliveDue())
            return;
        RefreshNextTargetInfo();
        PollNextTerminal();
        return;
    }
    // While collections are read the terminal is polled once per sweep over all of them.
    if (ReadCollectionCount() == 0 || (FFirstReadCollection && FFirstReadCollectionSet)) {
        FFirstReadCollection = false;
        FFirstReadCollectionSet = false;
        PollNextTerminal();
    }
}

void TComThread::RefreshNextTargetInfo() {
    const auto record = FTargets.NextRecord(FRefreshInfoCnt);
    if (record && record->second)
        QueryTargetInfo(record->first, false);
}

void TComThread::PollNextTerminal() {
    const auto record = FTargets.NextRecord(FRefreshTerminalCnt);
    if (record && record->second && TargetInfoOk(record->first))
        TerminalExchange(record->first, nullptr);
}

bool TComThread::KeepAliveDue() {
    const auto now = FClock->Now();
    if (now < FNextKeepAlive) {
        FQuietWait = std::max(1ms, std::chrono::ceil<std::chrono::milliseconds>(FNextKeepAlive - now));
        return false;
    }
    FNextKeepAlive = now + kKeepAliveInterval;
    return true;
}

void TComThread::IdleWait() {
    if (FProtocol)
        FCommandQueue.WaitForCommand(100ms);
}
