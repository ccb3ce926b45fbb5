// The transfer operations on the thread's protocol instance. Each follows one pattern:
// no protocol bound -> false; trace line when communication logging is on; the call;
// AfterProtocolCall (slow-down). Transfers() makes the attempts of one operation and then
// sets the record's communication result.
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
// The longest error delay waited here; a setting beyond it is taken as this.
constexpr uint64_t kLongestErrorDelayMs = 60000;
// Steps of a pause that ends early when the thread is asked to stop.
constexpr auto kStopCheck = std::chrono::milliseconds(20);
// Between two questions for the target info while a unit restarts.
constexpr auto kRestartPoll = std::chrono::milliseconds(50);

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

// A slow-down only where the profile asks for one: the line itself paces the transfers.
void TComThread::AfterProtocolCall() {
    FProtocolCalled = true;
    Pause(ProfileOf(0).ThreadSlowDown);
}

void TComThread::Pause(int AMilliseconds) {
    if (AMilliseconds > 0)
        FClock->Sleep(std::chrono::milliseconds(AMilliseconds));
}

void TComThread::PauseUnlessStopped(std::chrono::milliseconds ADuration) {
    while (ADuration.count() > 0 && !StopRequested()) {
        const auto step = std::min(ADuration, kStopCheck);
        FClock->Sleep(step);
        ADuration -= step;
    }
}

TComError TComThread::Transfer(const std::function<bool()>& ACall) {
    if (!FProtocol)
        return TComError::ceNoProtocol;
    const bool result = ACall();
    AfterProtocolCall();
    if (result)
        return TComError::ceNone;
    return FProtocol->ConnectionStatus(Handle()) ? TComError::ceTransfer : TComError::ceLinkLost;
}

TComError TComThread::Transfers(int32_t ASystemID, int32_t AAttempts,
                                const std::function<TComError()>& ATransfer, bool AErrorWait) {
    TComError result = TComError::ceNoAttempt;
    for (int32_t i = 0; i < AAttempts && ComShouldRetry(result) && !(i > 0 && StopRequested()); ++i)
        result = ATransfer();
    SetTargetComResult(ASystemID, result == TComError::ceNone);
    if (result == TComError::ceTransfer && AErrorWait)
        ErrorWait();
    return result;
}

void TComThread::ErrorWait() {
    if (!FProtocol || !FCallerErrorDelay)
        return;
    const uint64_t ms = std::min(FProtocol->PropGet(Handle(), ppErrorDelay), kLongestErrorDelayMs);
    PauseUnlessStopped(std::chrono::milliseconds(ms));
}

void TComThread::SetBaseAddress(int32_t ASystemID) {
    const uint32_t base = FTargets.With(ASystemID, [](TTargetSystem& t) { return t.FBaseAddress; });
    FProtocol->PropSet(Handle(), ppBaseAddress, base);
}

TComError TComThread::ProtocolDataRead(int32_t ASystemID, uint32_t AAddress, TBytes& ABuffer) {
    return Transfer([&] {
        SetBaseAddress(ASystemID);
        if (LogCommunicationOn(ASystemID))
            SyncLog(lgNote, Trace("Reading data", ABuffer.size(), AAddress));
        return FProtocol->DataRead(Handle(), ASystemID, AAddress, ABuffer.data(),
                                   static_cast<int32_t>(ABuffer.size()));
    });
}

TComError TComThread::ProtocolDataWrite(int32_t ASystemID, uint32_t AAddress, bool ACheckReply,
                                        std::span<const uint8_t> AData) {
    return Transfer([&] {
        SetBaseAddress(ASystemID);
        if (LogCommunicationOn(ASystemID))
            SyncLog(lgNote, Trace("Writing data", AData.size(), AAddress) + ", data: " + HexDump(AData));
        return FProtocol->DataWrite(Handle(), ASystemID, AAddress, AData.data(),
                                    static_cast<int32_t>(AData.size()), ACheckReply);
    });
}

TComError TComThread::ProtocolDownload(int32_t ASystemID, uint32_t AAddress, std::span<const uint8_t> AData) {
    return Transfer([&] {
        if (LogCommunicationOn(ASystemID))
            SyncLog(lgNote, Trace("Downloading application data", AData.size(), AAddress) +
                                ", data: " + HexDump(AData));
        return FProtocol->Download(Handle(), ASystemID, AAddress, AData.data(),
                                   static_cast<int32_t>(AData.size()));
    });
}

TComError TComThread::ProtocolUpload(int32_t ASystemID, uint32_t AAddress, std::span<uint8_t> ABuffer) {
    return Transfer([&] {
        if (LogCommunicationOn(ASystemID))
            SyncLog(lgNote, Trace("Uploading data", ABuffer.size(), AAddress));
        return FProtocol->Upload(Handle(), ASystemID, AAddress, ABuffer.data(),
                                 static_cast<int32_t>(ABuffer.size()));
    });
}

// The trace shows the user name only: a password never reaches a log.
bool TComThread::ProtocolLogin(int32_t ASystemID, const std::string& AUsername,
                               const std::string& APassword) {
    return Transfers(ASystemID, 1, [&] {
               return Transfer([&] {
                   if (LogCommunicationOn(ASystemID))
                       SyncLog(lgInfo, "Login to target, username: " + AUsername);
                   return FProtocol->Login(Handle(), ASystemID, AUsername, APassword);
               });
           }) == TComError::ceNone;
}

// A reset is sent once: a second one could restart the unit twice. When its answer got lost
// on the line, the unit's info after the restart tells whether it happened.
TComError TComThread::SendRestart(int32_t ASystemID, bool ABootloader) {
    return Transfers(
        ASystemID, 1,
        [&] {
            return Transfer([&] {
                if (LogCommunicationOn(ASystemID))
                    SyncLog(lgNote, ABootloader ? "Performing reset to bootloader" : "Performing reset");
                return ABootloader ? FProtocol->BootMode(Handle(), ASystemID)
                                   : FProtocol->Reset(Handle(), ASystemID);
            });
        },
        false);
}

bool TComThread::ProtocolReset(int32_t ASystemID) {
    const bool wasBootloader = ActiveTargetMode(ASystemID) == tmBootloader;
    const TComError sent = SendRestart(ASystemID, false);
    if (sent != TComError::ceNone && sent != TComError::ceTransfer)
        return false;
    SetTargetMode(ASystemID, tmApplication);
    ForgetLogin(ASystemID);
    if (!AwaitRestart(ASystemID))
        QueryTargetInfo(ASystemID, true);
    TerminalExchange(ASystemID, nullptr);
    return sent == TComError::ceNone || (wasBootloader && RestartedInto(ASystemID, true));
}

bool TComThread::ProtocolBootMode(int32_t ASystemID) {
    const TComError sent = SendRestart(ASystemID, true);
    if (sent != TComError::ceNone && sent != TComError::ceTransfer)
        return false;
    if (ASystemID == 0 && FProtocol) {
        FProtocol->Disconnect(Handle());
        AfterProtocolCall();
        FProtocol->Connect(Handle());
        AfterProtocolCall();
    }
    SetTargetMode(ASystemID, tmBootloader);
    ForgetLogin(ASystemID);
    if (!AwaitRestart(ASystemID))
        QueryTargetInfo(ASystemID, true);
    TerminalExchange(ASystemID, nullptr);
    if (RestartedInto(ASystemID, false))
        return true;
    // Acknowledged: refused only when the unit says it still runs its application.
    return sent == TComError::ceNone && !FTargets.With(ASystemID, [](TTargetSystem& t) {
        return t.FTargetValid && (t.FFeatures & tfApplication);
    });
}

bool TComThread::RestartedInto(int32_t ASystemID, bool AApplication) {
    return FTargets.With(ASystemID, [&](TTargetSystem& t) {
        return t.FTargetInfoRead && t.FTargetValid && ((t.FFeatures & tfApplication) != 0) == AApplication;
    });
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
    // A poll is asked again on a flaky line; input is sent once, as it was typed.
    const int32_t attempts = AInput || raw ? 1 : ProfileOf(ASystemID).ReadRetryCount;
    const bool result =
        Transfers(ASystemID, attempts, [&] {
            return Transfer([&] { return FProtocol->Terminal(Handle(), ASystemID, raw, input, output); });
        }) == TComError::ceNone;
    if (result) {
        KeepTerminalOutput(output);
        // A report: the next poll does not wait for the host to have fetched this one.
        Report([this, ASystemID] {
            if (auto handler = OnCommand)
                handler(*this, ASystemID, ccTerminal, 0);
        });
    }
    return result;
}

// Output gathers until the host fetches it (polls no longer wait for the host), the newest
// kept when it would grow past its bound.
void TComThread::KeepTerminalOutput(const TBytes& AOutput) {
    constexpr size_t kLongestTerminalOutput = 65536;
    std::lock_guard lock(FResultSync);
    FTerminalOutputData.append(AOutput.begin(), AOutput.end());
    if (FTerminalOutputData.size() > kLongestTerminalOutput)
        FTerminalOutputData.erase(0, FTerminalOutputData.size() - kLongestTerminalOutput);
}

// The reset delay is the longest the unit may take, not a fixed wait: the download or the
// reading goes on as soon as the unit answers again.
bool TComThread::AwaitRestart(int32_t ASystemID) {
    if (!FProtocol)
        return false;
    const uint64_t seconds = std::min<uint64_t>(FProtocol->PropGet(Handle(), ppResetDelay), 3600);
    const auto start = FClock->Now();
    const auto deadline = start + std::chrono::seconds(seconds);
    const auto steps = static_cast<int32_t>(seconds * 10);
    const std::string id = NewIdentifier();
    if (steps > 0)
        SyncProgress(id, peStart, ComMessages::Text("cominf_reset_wait"), steps);
    bool answered = false;
    for (;;) {
        answered = QueryTargetInfo(ASystemID, false, 1, false);
        if (answered || StopRequested() || FClock->Now() >= deadline)
            break;
        PauseUnlessStopped(kRestartPoll);
        if (steps > 0) {
            const auto tenths =
                std::chrono::duration_cast<std::chrono::milliseconds>(FClock->Now() - start).count() / 100;
            SyncProgress(id, peAdvance, std::string(),
                         static_cast<int32_t>(std::min<int64_t>(tenths, steps - 1)));
        }
    }
    if (steps > 0)
        SyncProgress(id, peStop, std::string(), 0);
    return answered;
}
