/*
 * Plays the unit on a pseudo-terminal line. Run waits for bytes, lets the paced input release them
 * into FBuffer at the line's baud rate, and hands each pass to Serve. Serve advances the model and
 * the station timers, then cuts whole requests from the buffer for Handle. Answer picks a reply by
 * command; data commands need a login unless the boot loader runs. Each reply goes out through the
 * fault injector before it is logged, and a reset restarts the unit only after its reply was sent.
 * State is saved when the configuration is committed and when Run ends; changed firmware is dumped
 * on leaving the boot loader and when Run ends.
 */
#include "UnitServer.h"

#include "StateFile.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>

namespace {

// Serve advances the model at most this often; Handle also ticks it before every answer.
constexpr auto TickInterval = std::chrono::milliseconds(100);
// Longest wait for input, so timers and ticks still run on an idle line.
constexpr auto PollInterval = std::chrono::milliseconds(5);

// The reply code is the command less 0x40: command 0x52 is answered with 0x12.
uint8_t ReplyCode(uint8_t ACommand) {
    return static_cast<uint8_t>(ACommand - 0x40);
}

// The braced list fills TFaultSettings in the order its fields are declared.
TFaultSettings FaultsOf(const TSimOptions& AOptions) {
    return {AOptions.CorruptRate, AOptions.DropRate, AOptions.DelayMs, AOptions.Baud, AOptions.Seed};
}

// Positional like FaultsOf: StatDate lands in StartDate and Seed in Seed, so the two orders must
// stay matched.
TUnitSetup SetupOf(const TSimOptions& AOptions) {
    return {AOptions.FirmwareType, AOptions.FirmwareVersion, AOptions.SerialNumber, AOptions.WirelessModule,
            AOptions.Stations,     AOptions.RemoteControl,   AOptions.Seed,         AOptions.StatDate};
}

std::string Banner(bool ABootloader, const TSimOptions& AOptions) {
    if (ABootloader)
        return std::string(BootloaderName) + " " + std::to_string(BootloaderMajor) + "." +
               std::to_string(BootloaderMinor);
    return AOptions.Name + " firmware " + AOptions.FirmwareVersion + " ready";
}

} // namespace

TUnitServer::TUnitServer(const TSimOptions& AOptions)
    : FOptions(AOptions), FCrc(AOptions.CrcPolynomial), FWire{AOptions.MultiTarget, AOptions.AddressBytes,
                                                              AOptions.MaxPayload, AOptions.CrcStart},
      FInfo{AOptions.Name,       AOptions.FirmwareVersion, AOptions.LoginRequired, AOptions.MultiTarget,
            AOptions.Subsystems, AOptions.BaseAddress,     AOptions.InfoZeroPrefix},
      FPort(AOptions.LinkPath), FInput(AOptions.Baud), FFaults(FaultsOf(AOptions)),
      FModel(SetupOf(AOptions)) {
    std::string error;
    if (!FLog.Open(FOptions.LogPath, error))
        throw std::runtime_error(error);
    if (!FOptions.DebugInfoPath.empty()) {
        if (!FDebugInfo.Load(FOptions.DebugInfoPath, error))
            throw std::runtime_error(error);
        FInfo.DebugInfoAddress = FDebugInfo.Address();
        FInfo.DebugInfoSize = FDebugInfo.Size();
        FInfo.DebugInfoCrc = FDebugInfo.Crc();
    }
    // Factory defaults come first and the state file then overwrites memory; Start runs only after
    // a successful load, so a fresh unit keeps what SetDefaults built.
    const auto now = TUnitModel::TClock::now();
    FModel.SetDefaults(now);
    if (!FOptions.StatePath.empty()) {
        bool missing = false;
        // A missing state file starts the unit fresh; any other load failure stops construction.
        if (LoadUnitState(FOptions.StatePath, FModel.Memory(), missing, error))
            FModel.Start(now);
        else if (!missing)
            throw std::runtime_error(error);
    }
    FTerminal.Boot(Banner(false, FOptions));
}

// A --seconds value of zero or less means no time limit; a failed line ends the loop, and state is
// still saved.
void TUnitServer::Run(const std::atomic<bool>& AStop) {
    const auto start = TSteady::now();
    const auto limit = std::chrono::duration<double>(FOptions.Seconds);
    while (!AStop.load()) {
        if (FOptions.Seconds > 0 && TSteady::now() - start >= limit)
            break;
        std::vector<uint8_t> incoming;
        if (!FPort.Receive(incoming, WaitTime(TSteady::now()))) {
            std::cerr << "ferrino-sim: the line failed" << std::endl;
            break;
        }
        const auto now = TSteady::now();
        // Arrive queues bytes with the time they would finish arriving; what Release moves into
        // FBuffer by now is reported to Serve as AReceived.
        FInput.Arrive(incoming, now);
        Serve(now, FInput.Release(now, FBuffer));
    }
    SaveState();
    DumpFirmware();
}

// With the last queued byte due in 2 ms the wait is 2 ms; with none queued, or one due 8 ms away,
// it is the 5 ms poll interval.
TUnitServer::TSteady::duration TUnitServer::WaitTime(TSteady::time_point ANow) const {
    // Wake when the request still on the line has arrived whole, not a poll interval later.
    const auto due = FInput.LastDue();
    if (!due || *due - ANow >= PollInterval)
        return PollInterval;
    return *due - ANow;
}

// Timers run before the deaf and discard checks, so the model and station calls advance even while
// input is thrown away.
void TUnitServer::Serve(TSteady::time_point ANow, bool AReceived) {
    if (AReceived)
        FLastByte = ANow;
    if (ANow - FLastTick >= TickInterval) {
        FModel.Tick(TUnitModel::TClock::now());
        FLastTick = ANow;
    }
    // One announcement NewStationAfter seconds after construction, since FStarted is stamped when
    // the server is built; later ones repeat every StationRecall seconds.
    if (FOptions.NewStationAfter > 0 && !FStationAnnounced &&
        ANow - FStarted >= std::chrono::duration<double>(FOptions.NewStationAfter)) {
        FModel.AnnounceStation();
        FStationAnnounced = true;
        FLastStationCall = ANow;
    }
    if (FStationAnnounced && FOptions.StationRecall > 0 &&
        ANow - FLastStationCall >= std::chrono::duration<double>(FOptions.StationRecall)) {
        FModel.AnnounceStation();
        FLastStationCall = ANow;
    }
    // During the reset time set by Restart, anything released is lost, as on a unit that is still
    // starting.
    if (ANow < FDeafUntil) {
        FBuffer.clear();
        return;
    }
    // Quiet: nothing on the line for the gap, and nothing still travelling at a slow baud rate.
    const bool quiet = !FInput.LastDue() && ANow - FLastByte >= std::chrono::milliseconds(FOptions.GapMs);
    // After a broken request everything is dropped, including the bytes released on the pass that
    // finds the line quiet.
    if (FDiscarding) {
        FBuffer.clear();
        FDiscarding = !quiet;
        return;
    }
    while (!FBuffer.empty()) {
        auto result = ParseWireRequest(FBuffer, FWire, FCrc);
        // An invalid request discards the whole buffer, including any requests queued after it.
        if (result.Status == TParseStatus::Invalid) {
            FLog.Note("RX " + TExchangeLog::Hex(FBuffer) + " | " + result.Problem +
                      ", waiting for a quiet line");
            FBuffer.clear();
            FDiscarding = true;
            return;
        }
        // An incomplete request waits for more bytes, unless the line has gone quiet, in which
        // case it is dropped.
        if (result.Status == TParseStatus::Incomplete) {
            if (quiet) {
                FLog.Note("RX " + TExchangeLog::Hex(FBuffer) +
                          " | incomplete request dropped after a quiet gap");
                FBuffer.clear();
            }
            return;
        }
        // The raw bytes are copied before the erase, which would invalidate the span given to
        // Handle.
        const std::vector<uint8_t> raw(FBuffer.begin(),
                                       FBuffer.begin() + static_cast<std::ptrdiff_t>(result.Consumed));
        FBuffer.erase(FBuffer.begin(), FBuffer.begin() + static_cast<std::ptrdiff_t>(result.Consumed));
        Handle(result.Request, raw);
        // A restart inside Handle makes the server deaf; bytes left over belong to the session
        // before it and are dropped.
        if (TSteady::now() < FDeafUntil) {
            FBuffer.clear();
            return;
        }
    }
}

void TUnitServer::Handle(const TWireRequest& ARequest, std::span<const uint8_t> ARaw) {
    FModel.Tick(TUnitModel::TClock::now());
    TReply reply = Answer(ARequest);
    const std::string outcome = FFaults.Send(FPort, reply.Bytes);
    // The credentials of a login never reach the log.
    const auto shown = ARequest.Command == wcLogin ? ARaw.first(1) : ARaw;
    FLog.Exchange(shown, DescribeRequest(ARequest), reply.Bytes, outcome);
    if (reply.Restart)
        Restart(reply.EnterBootloader);
}

TUnitServer::TReply TUnitServer::Answer(const TWireRequest& ARequest) {
    // Without multi-target addressing only subsystem 0 is served; an empty reply means the unit
    // stays silent.
    if (ARequest.Subsystem > (FOptions.MultiTarget ? FOptions.Subsystems : 0))
        return {};
    switch (ARequest.Command) {
    case wcInfo:
    case wcSubInfo:
        return AnswerInfo(ARequest);
    case wcLogin:
        return AnswerLogin(ARequest);
    case wcReset:
        return AnswerReset(ARequest);
    default:
        break;
    }
    if (!DataAccessAllowed())
        return {};
    switch (ARequest.Command) {
    case wcRead:
        return AnswerRead(ARequest);
    case wcWrite:
        return AnswerWrite(ARequest);
    case wcUpload:
        return AnswerUpload(ARequest);
    case wcDownload:
        return AnswerDownload(ARequest);
    case wcTerminal:
        return AnswerTerminal(ARequest);
    default:
        return {};
    }
}

// The boot loader ignores the login.
bool TUnitServer::DataAccessAllowed() const {
    return FBootloader || !FOptions.LoginRequired || FLoggedOn;
}

// Layout: reply code, optional 16-bit little-endian length, payload, then a CRC over all of that,
// low byte first. A 3-byte payload with length gives 8 bytes; lengths of 65536 or more keep only
// their low 16 bits.
std::vector<uint8_t> TUnitServer::DataReply(uint8_t ACommand, std::span<const uint8_t> APayload,
                                            bool ALengthField) const {
    std::vector<uint8_t> reply{ReplyCode(ACommand)};
    if (ALengthField) {
        reply.push_back(static_cast<uint8_t>(APayload.size()));
        reply.push_back(static_cast<uint8_t>(APayload.size() >> 8));
    }
    reply.insert(reply.end(), APayload.begin(), APayload.end());
    const uint16_t crc = FCrc.Compute(FOptions.CrcStart, reply);
    reply.push_back(static_cast<uint8_t>(crc));
    reply.push_back(static_cast<uint8_t>(crc >> 8));
    return reply;
}

TUnitServer::TReply TUnitServer::AnswerInfo(const TWireRequest& ARequest) {
    const auto block = BuildInfoBlock(FInfo, FBootloader, ARequest.Subsystem);
    return {DataReply(ARequest.Command, block, true)};
}

TUnitServer::TReply TUnitServer::AnswerRead(const TWireRequest& ARequest) {
    // The boot loader holds none of the application's variables: everything reads as zero,
    // which the configurator takes for firmware version 0.0.
    const uint32_t address = ARequest.Address - FOptions.BaseAddress;
    const auto data = FBootloader ? std::vector<uint8_t>(ARequest.Length, 0)
                                  : FModel.Memory().Read(address, ARequest.Length);
    return {DataReply(ARequest.Command, data, false)};
}

TUnitServer::TReply TUnitServer::AnswerWrite(const TWireRequest& ARequest) {
    if (FBootloader)
        return {};
    // Writes are acknowledged but not stored.
    if (FOptions.IgnoreWrites)
        return {{ReplyCode(ARequest.Command)}};
    const uint32_t address = ARequest.Address - FOptions.BaseAddress;
    FModel.Memory().Write(address, ARequest.Data);
    const auto effects = FModel.AfterWrite(address, ARequest.Data.size(), TUnitModel::TClock::now());
    // A commit is saved before the reply is sent; a restart asked for with it happens after the
    // acknowledgement.
    if (effects.StoreConfiguration)
        SaveState();
    TReply reply{{ReplyCode(ARequest.Command)}};
    reply.Restart = effects.Restart;
    return reply;
}

TUnitServer::TReply TUnitServer::AnswerLogin(const TWireRequest& ARequest) {
    if (!FOptions.LoginRequired)
        return {{ReplyCode(ARequest.Command)}};
    // Payload: user name, zero, password, zero.
    const auto& data = ARequest.Data;
    const auto userEnd = std::find(data.begin(), data.end(), 0);
    if (userEnd == data.end())
        return {};
    const auto passwordEnd = std::find(userEnd + 1, data.end(), 0);
    if (passwordEnd == data.end())
        return {};
    const std::string user(data.begin(), userEnd), password(userEnd + 1, passwordEnd);
    FLoggedOn = user == FOptions.LoginUser && password == FOptions.LoginPassword;
    if (!FLoggedOn)
        return {};
    return {{ReplyCode(ARequest.Command)}};
}

TUnitServer::TReply TUnitServer::AnswerReset(const TWireRequest& ARequest) {
    // Only the two sub codes restart the unit; without ResetReplies nothing is sent, but the
    // restart still follows.
    if (ARequest.SubCode != ResetSubCode && ARequest.SubCode != BootModeSubCode)
        return {};
    TReply reply;
    if (FOptions.ResetReplies)
        reply.Bytes = {ReplyCode(ARequest.Command)};
    reply.Restart = true;
    reply.EnterBootloader = ARequest.SubCode == BootModeSubCode;
    return reply;
}

TUnitServer::TReply TUnitServer::AnswerUpload(const TWireRequest& ARequest) {
    // Program memory is addressed absolutely, without BaseAddress, and the debug-info image is
    // laid over what it returns.
    auto data = FFirmware.Read(ARequest.Address, ARequest.Length);
    FDebugInfo.Overlay(ARequest.Address, data);
    return {DataReply(ARequest.Command, data, false)};
}

TUnitServer::TReply TUnitServer::AnswerDownload(const TWireRequest& ARequest) {
    // Program memory is written only by the boot loader; the flag makes the next dump write it
    // out.
    if (!FBootloader)
        return {};
    FFirmware.Write(ARequest.Address, ARequest.Data);
    FFirmwareChanged = true;
    return {{ReplyCode(ARequest.Command)}};
}

TUnitServer::TReply TUnitServer::AnswerTerminal(const TWireRequest& ARequest) {
    FTerminal.Input(ARequest.Data);
    // Console output beyond MaxPayload stays for the next terminal request.
    const auto output = FTerminal.TakeOutput(static_cast<size_t>(FOptions.MaxPayload));
    return {DataReply(ARequest.Command, output, true)};
}

// Leaving the boot loader dumps changed firmware first; every restart logs out, restarts the
// model, and clears each input stage so nothing sent before the reset is answered.
void TUnitServer::Restart(bool ABootloader) {
    if (FBootloader && !ABootloader)
        DumpFirmware();
    FBootloader = ABootloader;
    FLoggedOn = false;
    FModel.Start(TUnitModel::TClock::now());
    FTerminal.Boot(Banner(ABootloader, FOptions));
    FLog.Note(ABootloader ? "restarting into the boot loader" : "restarting the application");
    FDeafUntil = TSteady::now() + std::chrono::milliseconds(FOptions.ResetMs);
    FBuffer.clear();
    FInput.Clear();
    FDiscarding = false;
    FPort.DiscardInput();
}

void TUnitServer::SaveState() {
    if (FOptions.StatePath.empty())
        return;
    std::string error;
    // A failed save is only reported, so serving goes on.
    if (!SaveUnitState(FOptions.StatePath, FModel.Memory(), error))
        std::cerr << "ferrino-sim: " << error << std::endl;
}

void TUnitServer::DumpFirmware() {
    if (FOptions.FirmwareDumpPath.empty() || !FFirmwareChanged)
        return;
    std::string error;
    // The changed flag clears only on success, so a failed dump is tried again later.
    if (FFirmware.Dump(FOptions.FirmwareDumpPath, error))
        FFirmwareChanged = false;
    else
        std::cerr << "ferrino-sim: " << error << std::endl;
}
