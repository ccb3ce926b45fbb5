// The transfer operations on the thread's protocol instance. Each follows one pattern:
// no protocol bound -> false; trace line when communication logging is on; the call;
// AfterProtocolCall (slow-down); the record's communication result.
#include <algorithm>

#include "Clock.h"
#include "ComMessages.h"
#include "ComThread.h"
#include "TextConv.h"
#include "base/Identifiers.h"
#include "plugins/PluginProtocol.h"

using ComMessages::AddressText;
using ComMessages::HexDump;

namespace {
std::string Trace(const std::string& AWhat, size_t ACount, uint32_t AAddress) {
    return AWhat + ": " + std::to_string(ACount) + " bytes at address " + AddressText(AAddress);
}
} // namespace

TPlgHandle TComThread::Handle() const {
    return static_cast<TPlgHandle>(FProtocolHandle.load());
}

bool TComThread::LogCommunicationOn(int32_t ASystemID) {
    if (!FProtocol)
        return false;
    const bool on = ProfileOf(ASystemID).LogCommunication;
    FProtocol->PropSet(Handle(), ppLogCommunication, on ? 1 : 0);
    return on;
}

void TComThread::AfterProtocolCall() {
    FProtocolCalled = true;
    Pause(std::max(ProfileOf(0).ThreadSlowDown, 1));
}

void TComThread::Pause(int AMilliseconds) {
    if (AMilliseconds > 0)
        FClock->Sleep(std::chrono::milliseconds(AMilliseconds));
}

TComError TComThread::Transfer(int32_t ASystemID, const std::function<bool()>& ACall) {
    if (!FProtocol) {
        SetTargetComResult(ASystemID, false);
        return TComError::ceNoProtocol;
    }
    const bool result = ACall();
    AfterProtocolCall();
    SetTargetComResult(ASystemID, result);
    return result ? TComError::ceNone : TComError::ceTransfer;
}

void TComThread::SetBaseAddress(int32_t ASystemID) {
    const uint32_t base = FTargets.With(ASystemID, [](TTargetSystem& t) { return t.FBaseAddress; });
    FProtocol->PropSet(Handle(), ppBaseAddress, base);
}

TComError TComThread::ProtocolDataRead(int32_t ASystemID, uint32_t AAddress, TBytes& ABuffer) {
    return Transfer(ASystemID, [&] {
        SetBaseAddress(ASystemID);
        if (LogCommunicationOn(ASystemID))
            SyncLog(lgNote, Trace("Reading data", ABuffer.size(), AAddress));
        return FProtocol->DataRead(Handle(), ASystemID, AAddress, ABuffer.data(),
                                   static_cast<int32_t>(ABuffer.size()));
    });
}

TComError TComThread::ProtocolDataWrite(int32_t ASystemID, uint32_t AAddress, bool ACheckReply,
                                        std::span<const uint8_t> AData) {
    return Transfer(ASystemID, [&] {
        SetBaseAddress(ASystemID);
        if (LogCommunicationOn(ASystemID))
            SyncLog(lgNote, Trace("Writing data", AData.size(), AAddress) + ", data: " + HexDump(AData));
        return FProtocol->DataWrite(Handle(), ASystemID, AAddress, AData.data(),
                                    static_cast<int32_t>(AData.size()), ACheckReply);
    });
}

TComError TComThread::ProtocolDownload(int32_t ASystemID, uint32_t AAddress, std::span<const uint8_t> AData) {
    return Transfer(ASystemID, [&] {
        if (LogCommunicationOn(ASystemID))
            SyncLog(lgNote, Trace("Downloading application data", AData.size(), AAddress) +
                                ", data: " + HexDump(AData));
        return FProtocol->Download(Handle(), ASystemID, AAddress, AData.data(),
                                   static_cast<int32_t>(AData.size()));
    });
}

TComError TComThread::ProtocolUpload(int32_t ASystemID, uint32_t AAddress, std::span<uint8_t> ABuffer) {
    return Transfer(ASystemID, [&] {
        if (LogCommunicationOn(ASystemID))
            SyncLog(lgNote, Trace("Uploading data", ABuffer.size(), AAddress));
        return FProtocol->Upload(Handle(), ASystemID, AAddress, ABuffer.data(),
                                 static_cast<int32_t>(ABuffer.size()));
    });
}

// The trace shows the user name only: a password never reaches a log.
bool TComThread::ProtocolLogin(int32_t ASystemID, const std::string& AUsername,
                               const std::string& APassword) {
    return Transfer(ASystemID, [&] {
               if (LogCommunicationOn(ASystemID))
                   SyncLog(lgInfo, "Login to target, username: " + AUsername);
               return FProtocol->Login(Handle(), ASystemID, AUsername, APassword);
           }) == TComError::ceNone;
}

bool TComThread::ProtocolReset(int32_t ASystemID) {
    const bool result = Transfer(ASystemID, [&] {
                            if (LogCommunicationOn(ASystemID))
                                SyncLog(lgNote, "Performing reset");
                            return FProtocol->Reset(Handle(), ASystemID);
                        }) == TComError::ceNone;
    if (result) {
        TerminalExchange(ASystemID, nullptr);
        ResetWait();
        SetTargetMode(ASystemID, tmApplication);
        ForgetLogin(ASystemID);
        QueryTargetInfo(ASystemID, true);
    }
    return result;
}

bool TComThread::ProtocolBootMode(int32_t ASystemID) {
    const bool result = Transfer(ASystemID, [&] {
                            if (LogCommunicationOn(ASystemID))
                                SyncLog(lgNote, "Performing reset to bootloader");
                            return FProtocol->BootMode(Handle(), ASystemID);
                        }) == TComError::ceNone;
    if (!result)
        return false;
    TerminalExchange(ASystemID, nullptr);
    ResetWait();
    if (ASystemID == 0 && FProtocol) {
        FProtocol->Disconnect(Handle());
        AfterProtocolCall();
        FProtocol->Connect(Handle());
        AfterProtocolCall();
    }
    SetTargetMode(ASystemID, tmBootloader);
    ForgetLogin(ASystemID);
    const int32_t attempts = ProfileOf(ASystemID).ReadRetryCount;
    for (int32_t i = 0; i < attempts; ++i)
        if (QueryTargetInfo(ASystemID, true))
            break;
    const bool stillApplication = FTargets.With(
        ASystemID, [](TTargetSystem& t) { return t.FTargetValid && (t.FFeatures & tfApplication); });
    return !stillApplication;
}

bool TComThread::TerminalExchange(int32_t ASystemID, const std::string* AInput) {
    const bool raw = !FProtocolEnabled;
    if (!FProtocol || !(raw || (EffectiveFeatures(ASystemID) & tfTerminal)))
        return false;
    TBytes input;
    if (AInput) {
        const std::string latin1 = Utf8ToLatin1(*AInput);
        input.assign(latin1.begin(), latin1.end());
    }
    if (LogCommunicationOn(ASystemID) && (!raw || !input.empty()))
        SyncLog(lgNote, "Terminal query, data to send: " + std::to_string(input.size()) +
                            " bytes, data: " + HexDump(input));
    TBytes output;
    const bool result = FProtocol->Terminal(Handle(), ASystemID, raw, input, output);
    AfterProtocolCall();
    if (result) {
        {
            std::lock_guard lock(FResultSync);
            FTerminalOutputData.assign(output.begin(), output.end());
        }
        SyncCommand(ASystemID, ccTerminal, 0);
    }
    SetTargetComResult(ASystemID, result);
    return result;
}

void TComThread::ResetWait() {
    if (!FProtocol)
        return;
    const uint64_t seconds = FProtocol->PropGet(Handle(), ppResetDelay);
    if (seconds == 0)
        return;
    const int32_t steps = static_cast<int32_t>(std::min<uint64_t>(seconds, 3600) * 10);
    const std::string id = NewIdentifier();
    SyncProgress(id, peStart, ComMessages::Text("cominf_reset_wait"), steps);
    for (int32_t i = 1; i < steps && !FAbortCommand; ++i) {
        Pause(100);
        SyncProgress(id, peAdvance, std::string(), i);
    }
    SyncProgress(id, peStop, std::string(), 0);
}
