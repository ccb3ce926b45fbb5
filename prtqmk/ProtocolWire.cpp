// The wire engine of TProtocol: request frames, counted reply reads, CRC, chunking.
#include "Protocol.h"

#include "FormatText.h"

#include "TargetInfo.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// A reply carries the command minus replyOffset, so cmdRead 0xF1 is answered with 0xB1.
constexpr uint8_t cmdInfo = 0xF0, cmdRead = 0xF1, cmdWrite = 0xF2, cmdLogin = 0xF3, cmdInfoSub = 0xF4,
                  cmdReset = 0xF7, cmdUpload = 0xFA, cmdTerminal = 0xFC, cmdDownload = 0xFE;
constexpr uint8_t replyOffset = 0x40;
// Sub-codes follow the cmdReset byte and choose a plain reset or boot mode.
constexpr uint8_t subReset = 0x2C, subBootMode = 0x37;

// Trace formats and command names: fixed texts, not localizable.
constexpr const char* kTraceRead = "Reading %d bytes: %s";
constexpr const char* kTraceWrite = "Writing %d bytes: %s";
constexpr const char* kTraceDiscard = "Discarding %d bytes: %s";
// Rounds of draining before a request; a line that keeps talking is not waited out.
constexpr int kMaxDiscardRounds = 16;
// Draining after a failure: the quiet time of a driver that does not say its own, and the
// longest a line that keeps talking is drained.
constexpr auto kDefaultQuietTime = std::chrono::microseconds(2000);
constexpr auto kLongestDrain = std::chrono::milliseconds(1000);
constexpr const char* kNameInfo = "target info";
constexpr const char* kNameRead = "read";
constexpr const char* kNameWrite = "write";
constexpr const char* kNameDownload = "download";
constexpr const char* kNameReset = "reset";
constexpr const char* kNameTerminal = "terminal";
constexpr const char* kNameLogin = "login";
constexpr const char* kNameUpload = "upload";

// Hex of the first AClearPrefix bytes, then "**" if any are hidden. {F3 05 00} with prefix 1 gives
// "F3 **"; with prefix 0 it gives "**".
std::string HexDump(const uint8_t* AData, size_t ACount, size_t AClearPrefix) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    const size_t shown = std::min(ACount, AClearPrefix);
    for (size_t i = 0; i < shown; ++i) {
        if (!text.empty())
            text += ' ';
        text += digits[AData[i] >> 4];
        text += digits[AData[i] & 0x0F];
    }
    if (shown < ACount)
        text += text.empty() ? "**" : " **";
    return text;
}

// Number of chunks of at most AMax bytes for ACount bytes.
int64_t ChunkCount(int64_t ACount, int32_t AMax) {
    // Rounds up. 1000 bytes with AMax 256 gives (1000 + 255) / 256 = 4. A count of 0 gives 0
    // chunks. AMax must be positive.
    return (ACount + AMax - 1) / AMax;
}

} // namespace

// --- frame primitives

void TProtocol::PutBytes(const uint8_t* AData, int64_t ACount) {
    // A zero or negative count appends nothing, so a null AData is then never read.
    if (ACount > 0)
        FSendData.insert(FSendData.end(), AData, AData + ACount);
}

void TProtocol::PutWord(uint32_t AValue) {
    // Low byte first, 16 bits only: 0x1234 is sent as 34 12.
    PutByte(static_cast<uint8_t>(AValue));
    PutByte(static_cast<uint8_t>(AValue >> 8));
}

void TProtocol::PutAddress(uint32_t AAddress) {
    // AddressRange bytes, low first. With range 3, 0x012345 is sent as 45 23 01, and higher bytes
    // are dropped.
    for (int32_t i = 0; i < FOp.AddressRange; ++i)
        PutByte(static_cast<uint8_t>(AAddress >> (8 * i)));
}

void TProtocol::PutHeader(uint8_t ACommand, int32_t ASubsystem) {
    ClearSendData();
    PutByte(ACommand);
    // The subsystem byte exists only in multi-target mode.
    if (FMultiTarget)
        PutByte(static_cast<uint8_t>(ASubsystem));
}

void TProtocol::UpdateCRC(const uint8_t* AData, size_t ACount) {
    // The table is rebuilt only when the polynomial differs from the one it was built for.
    if (!FCrcTable || FCrcTable->Polynomial() != FOp.CRCPolynomial)
        FCrcTable = std::make_unique<TCrc16>(FOp.CRCPolynomial);
    // FCRC runs across calls; SendFrame sets it to the start value before each frame and each
    // reply.
    FCRC = FCrcTable->Update(FCRC, AData, ACount);
}

void TProtocol::LogBytes(const char* AFormat, const uint8_t* AData, size_t ACount,
                         size_t AClearPrefix) const {
    LogMessage(lInfo, FormatText(AFormat, {std::to_string(ACount), HexDump(AData, ACount, AClearPrefix)}));
}

void TProtocol::ErrorSleep() const {
    // No sleep when the caller waits the delay itself, or when the delay is zero or negative.
    if (!FCallerErrorDelay && FOp.ErrorDelay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(FOp.ErrorDelay));
}

template <class F> bool TProtocol::WithErrorDelay(F&& AOperation) {
    // Each operation works on one snapshot of the settings, so a change made meanwhile cannot mix
    // framing values within an operation.
    FOp = Settings();
    if (AOperation())
        return true;
    // When the caller does the waiting, the time is used to flush the line instead.
    if (FCallerErrorDelay)
        DrainLine();
    else
        ErrorSleep();
    return false;
}

bool TProtocol::SendFrame(bool AWithCrc, size_t AClearPrefix) {
    const TDriverRef ref = DriverRef();
    if (!ref.Driver) {
        LogText(lError, mkNoDriver);
        return false;
    }
    if (AWithCrc) {
        // The CRC covers everything queued, header and payload, and is appended low byte first.
        FCRC = FOp.CRCStart;
        UpdateCRC(FSendData.data(), FSendData.size());
        PutWord(FCRC);
    }
    // The reply's CRC starts afresh.
    FCRC = FOp.CRCStart;
    if (FLogCommunication && !FSendData.empty())
        LogBytes(kTraceWrite, FSendData.data(), FSendData.size(), AClearPrefix);
    // The whole frame goes out in one driver call.
    if (!ref.Driver->DataSend(ref.Handle, FSendData.data(), static_cast<int32_t>(FSendData.size()))) {
        LogText(lWarning, mkWriteToDriver, ConnectionDescription(ref));
        return false;
    }
    return true;
}

void TProtocol::DiscardPendingInput() {
    const TDriverRef ref = DriverRef();
    // A closed line has nothing to drop; the send reports it.
    if (!ref.Driver || !ref.Driver->ConnectionStatus(ref.Handle))
        return;
    // At most kMaxDiscardRounds reads; it stops at the first round that delivers nothing.
    for (int round = 0; round < kMaxDiscardRounds && DiscardArrived(ref); ++round) {
    }
}

bool TProtocol::DiscardArrived(const TDriverRef& ARef) {
    const uint8_t* data = nullptr;
    int32_t count = 0;
    // A count of 0 asks for whatever the driver has; a failed, empty or null delivery ends the
    // draining.
    if (!ARef.Driver->DataReceive(ARef.Handle, data, count) || count <= 0 || !data)
        return false;
    if (FLogCommunication)
        LogBytes(kTraceDiscard, data, static_cast<size_t>(count), SIZE_MAX);
    return true;
}

void TProtocol::DrainLine() {
    const TDriverRef ref = DriverRef();
    if (!ref.Driver || !ref.Driver->ConnectionStatus(ref.Handle))
        return;
    // The driver's quiet time in microseconds is capped at 1 s; 0 selects the default of 2 ms.
    const uint64_t quietUs = ref.Driver->PropGet(ref.Handle, dpQuietTime);
    const auto quiet =
        quietUs > 0 ? std::chrono::microseconds(std::min<uint64_t>(quietUs, 1000000)) : kDefaultQuietTime;
    const auto end = std::chrono::steady_clock::now() + kLongestDrain;
    // Sleeps at least once, then keeps going while each quiet interval brought data, until about
    // kLongestDrain has passed.
    do
        std::this_thread::sleep_for(quiet);
    while (DiscardArrived(ref) && std::chrono::steady_clock::now() < end);
}

bool TProtocol::SendRequest(bool AWithCrc, size_t AClearPrefix) {
    // A reply left unread (a write sent without waiting for its acknowledgement, the tail of
    // a broken exchange) would otherwise be taken for the start of this request's reply.
    DiscardPendingInput();
    return SendFrame(AWithCrc, AClearPrefix);
}

bool TProtocol::ReceiveBytes(int32_t ACount, bool ACheck, const uint8_t*& AData) {
    const TDriverRef ref = DriverRef();
    if (!ref.Driver) {
        LogText(lError, mkNoDriver);
        return false;
    }
    const uint8_t* data = nullptr;
    // Asks for exactly ACount bytes; the driver reports how many it delivered.
    int32_t received = ACount;
    // Every delivered byte is taken as part of the reply: a delivery of another size than
    // asked for is a failed read, never a read past the driver's buffer.
    if (!ref.Driver->DataReceive(ref.Handle, data, received) || received != ACount) {
        LogText(lWarning, mkReadFromDriver, ConnectionDescription(ref));
        return false;
    }
    if (FLogCommunication && received > 0)
        LogBytes(kTraceRead, data, static_cast<size_t>(received), SIZE_MAX);
    const auto count = static_cast<size_t>(received);
    // With ACheck the last two bytes are the CRC, so ACount must be at least 2; callers pass
    // length + 2.
    const size_t dataPart = ACheck ? count - 2 : count;
    UpdateCRC(data, dataPart);
    // CRC low byte first. A running CRC of 0x1234 needs the bytes 34 12 at the end of the read.
    if (ACheck && (data[dataPart] != static_cast<uint8_t>(FCRC) || data[dataPart + 1] != (FCRC >> 8))) {
        LogText(lWarning, mkBadCrc);
        return false;
    }
    AData = data;
    return true;
}

bool TProtocol::ReceiveReplyCode(uint8_t ACommand, const char* ACommandName) {
    const uint8_t* reply = nullptr;
    if (!ReceiveBytes(1, false, reply))
        return false;
    // Login (0xF3) expects 0xB3. The code byte also enters the reply CRC, because ReceiveBytes
    // updated it.
    if (reply[0] != static_cast<uint8_t>(ACommand - replyOffset)) {
        LogText(lWarning, mkBadResponse, ACommandName);
        return false;
    }
    return true;
}

// --- shared bodies

// Splits a transfer into frames of at most the message size; every frame starts with the
// command header, its length and its address, and AFrame(offset, length) completes it.
template <typename F>
bool TProtocol::ForEachFrame(int32_t ASubsystem, uint32_t AAddress, uint8_t ACommand, int32_t ACount,
                             const void* AData, F&& AFrame) {
    // A negative count fails. A count of 0 makes zero frames and succeeds without sending
    // anything.
    if (ACount < 0 || (ACount > 0 && !AData))
        return false;
    const int32_t maxSize = FOp.MaxMsgSize;
    const int64_t chunks = ChunkCount(ACount, maxSize);
    for (int64_t i = 0; i < chunks; ++i) {
        const int64_t offset = i * maxSize;
        // MaxMsgSize 256 and ACount 600 give lengths 256, 256 and 88 at offsets 0, 256 and 512;
        // each frame's address advances by its offset.
        const auto length = static_cast<int32_t>(std::min<int64_t>(maxSize, ACount - offset));
        PutHeader(ACommand, ASubsystem);
        PutWord(static_cast<uint32_t>(length));
        PutAddress(AAddress + static_cast<uint32_t>(offset));
        if (!AFrame(offset, length))
            return false;
    }
    return true;
}

bool TProtocol::ReadBlock(int32_t ASubsystem, uint32_t AAddress, uint8_t ACommand, int32_t ACount,
                          uint8_t* AData, const char* AName) {
    return ForEachFrame(ASubsystem, AAddress, ACommand, ACount, AData, [&](int64_t AOffset, int32_t ALength) {
        // Each chunk is its own request and reply. A failure stops the remaining chunks, and
        // chunks already done stay done.
        if (!SendRequest(true) || !ReceiveReplyCode(ACommand, AName))
            return false;
        const uint8_t* reply = nullptr;
        if (!ReceiveBytes(ALength + 2, true, reply))
            return false;
        // reply points into the driver's buffer and is copied before the next receive.
        std::memcpy(AData + AOffset, reply, static_cast<size_t>(ALength));
        return true;
    });
}

bool TProtocol::WriteBlock(int32_t ASubsystem, uint32_t AAddress, const uint8_t* AData, int32_t ACount,
                           uint8_t ACommand, bool AReply, const char* AName) {
    return ForEachFrame(ASubsystem, AAddress, ACommand, ACount, AData, [&](int64_t AOffset, int32_t ALength) {
        PutBytes(AData + AOffset, ALength);
        // Without AReply the acknowledgement stays unread, and the next SendRequest drops it.
        return SendRequest(true) && (!AReply || ReceiveReplyCode(ACommand, AName));
    });
}

bool TProtocol::SendResetCommand(int32_t ASubsystem, uint8_t ASubCode) {
    PutHeader(cmdReset, ASubsystem);
    PutByte(ASubCode);
    // Frame body: sub-code, then a zero byte, before the CRC.
    PutByte(0x00);
    if (!SendRequest(true))
        return false;
    const TDriverRef ref = DriverRef();
    // A driver whose resets send no reply (or no driver) counts as success once the frame is sent.
    if (!ref.Driver || !ref.Driver->ResetReplies())
        return true;
    return ReceiveReplyCode(cmdReset, kNameReset);
}

bool TProtocol::InfoExchange(int32_t ASubsystem) {
    // Subsystem 0, or single-target mode, uses the plain info command with no subsystem byte and
    // no CRC.
    const bool addressed = FMultiTarget && ASubsystem != 0;
    const uint8_t command = addressed ? cmdInfoSub : cmdInfo;
    ClearSendData();
    PutByte(command);
    if (addressed)
        PutByte(static_cast<uint8_t>(ASubsystem));
    const uint8_t* reply = nullptr;
    if (!SendRequest(addressed) || !ReceiveReplyCode(command, kNameInfo) || !ReceiveBytes(2, false, reply))
        return false;
    // The length is low byte first and is capped at MaxReplyBlock before the counted read of block
    // plus CRC.
    uint32_t length = reply[0] | (static_cast<uint32_t>(reply[1]) << 8);
    if (length > MaxReplyBlock) {
        LogText(lWarning, mkBadResponse, kNameInfo);
        return false;
    }
    if (!ReceiveBytes(static_cast<int32_t>(length) + 2, true, reply))
        return false;
    // A leading zero before "DI" is skipped: a 40-byte block 00 'D' 'I' … is parsed as 39 bytes
    // starting at 'D'.
    if (length >= 3 && reply[0] == 0 && reply[1] == 'D' && reply[2] == 'I') {
        ++reply;
        --length;
    }
    TTargetSystem target;
    // A block too short to parse leaves every field empty; it is still answered.
    target.SetInfoString({reply, length});
    // Features are translated using the reserved field, which is then cleared before the info is
    // serialized again.
    target.FFeatures = TTargetSystem::ClsTranslateDeviceFeatures(target.FFeatures, target.FReserved);
    target.FReserved = 0;
    // FInfoAsString owns the bytes Info hands out; they stay valid until the next Info on this
    // instance.
    FInfoAsString = target.GetInfoString();
    return true;
}

bool TProtocol::TerminalRaw(const uint8_t* AInput, uint32_t AInputCount) {
    // Raw mode sends input unframed, without CRC and without dropping pending input, so output
    // already waiting is kept.
    if (AInputCount > 0) {
        PutBytes(AInput, AInputCount);
        if (!SendFrame(false))
            return false;
    }
    const TDriverRef ref = DriverRef();
    if (!ref.Driver) {
        LogText(lError, mkNoDriver);
        return false;
    }
    const uint8_t* data = nullptr;
    int32_t received = 0;
    // Whatever the driver has, possibly nothing, is appended.
    if (!ref.Driver->DataReceive(ref.Handle, data, received))
        return false;
    FTerminalOutput.insert(FTerminalOutput.end(), data, data + received);
    return true;
}

bool TProtocol::TerminalFramed(int32_t ASubsystem, const uint8_t* AInput, uint32_t AInputCount) {
    const int32_t maxSize = FOp.MaxMsgSize;
    // At least one frame, so empty input still sends a zero-length frame that polls for output.
    const int64_t chunks = std::max<int64_t>(1, ChunkCount(AInputCount, maxSize));
    for (int64_t i = 0; i < chunks; ++i) {
        const int64_t offset = i * maxSize;
        const int64_t length = AInputCount == 0 ? 0 : std::min<int64_t>(maxSize, AInputCount - offset);
        PutHeader(cmdTerminal, ASubsystem);
        PutWord(static_cast<uint32_t>(length));
        // With empty input the length is 0 and nothing is read from AInput.
        PutBytes(AInput + offset, length);
        if (!SendRequest(true))
            return false;
        if (!ReceiveReplyCode(cmdTerminal, kNameTerminal)) {
            // Sleeps the error delay here; WithErrorDelay then applies its own delay or drain as
            // well.
            ErrorSleep();
            return false;
        }
        const uint8_t* reply = nullptr;
        if (!ReceiveBytes(2, false, reply))
            return false;
        const uint32_t length2 = reply[0] | (static_cast<uint32_t>(reply[1]) << 8);
        if (length2 > MaxReplyBlock) {
            LogText(lWarning, mkBadResponse, kNameTerminal);
            return false;
        }
        if (!ReceiveBytes(static_cast<int32_t>(length2) + 2, true, reply))
            return false;
        // Output from all chunks is concatenated in order.
        FTerminalOutput.insert(FTerminalOutput.end(), reply, reply + length2);
    }
    return true;
}

// --- public operations

bool TProtocol::Info(int32_t ASubsystem, const uint8_t*& AInfo, uint32_t& ACount) {
    // Cleared first, so a failure returns null and 0.
    AInfo = nullptr;
    ACount = 0;
    if (!WithErrorDelay([&] { return InfoExchange(ASubsystem); })) {
        LogText(lWarning, mkTargetInfo);
        return false;
    }
    AInfo = FInfoAsString.data();
    ACount = static_cast<uint32_t>(FInfoAsString.size());
    return true;
}

bool TProtocol::DataRead(int32_t ASubsystem, uint32_t AAddress, uint8_t* AData, int32_t ACount) {
    // The base address is added only for read and write, not for upload or download; the uint32
    // sum wraps.
    return WithErrorDelay(
        [&] { return ReadBlock(ASubsystem, AAddress + FBaseAddress, cmdRead, ACount, AData, kNameRead); });
}

bool TProtocol::DataWrite(int32_t ASubsystem, uint32_t AAddress, const uint8_t* AData, int32_t ACount,
                          bool ACheckReply) {
    return WithErrorDelay([&] {
        return WriteBlock(ASubsystem, AAddress + FBaseAddress, AData, ACount, cmdWrite, ACheckReply,
                          kNameWrite);
    });
}

bool TProtocol::Upload(int32_t ASubsystem, uint32_t AAddress, uint8_t* AData, int32_t ACount) {
    return WithErrorDelay(
        [&] { return ReadBlock(ASubsystem, AAddress, cmdUpload, ACount, AData, kNameUpload); });
}

bool TProtocol::Download(int32_t ASubsystem, uint32_t AAddress, const uint8_t* AData, int32_t ACount) {
    // Download always waits for each chunk's acknowledgement.
    return WithErrorDelay(
        [&] { return WriteBlock(ASubsystem, AAddress, AData, ACount, cmdDownload, true, kNameDownload); });
}

bool TProtocol::Login(int32_t ASubsystem, const char* AUsername, const char* APassword) {
    const std::string_view user = AUsername ? AUsername : "";
    const std::string_view password = APassword ? APassword : "";
    // User, NUL, password, NUL: "ab" and "xyz" give 2 + 1 + 3 + 1 = 7.
    const size_t payload = user.size() + 1 + password.size() + 1;
    const TSettings settings = Settings();
    // Checked against the current settings before the operation's snapshot is taken; an overlong
    // login sends nothing and skips the error delay.
    if (payload > static_cast<size_t>(settings.MaxMsgSize)) {
        LogText(lError, mkLoginTooLong, std::to_string(settings.MaxMsgSize));
        return false;
    }
    return WithErrorDelay([&] {
        PutHeader(cmdLogin, ASubsystem);
        // The command byte, any subsystem byte and the two length bytes stay readable: in
        // single-target mode 3 bytes, traced as "F3 07 00 **".
        const size_t header = FSendData.size() + 2;
        PutWord(static_cast<uint32_t>(payload));
        PutBytes(reinterpret_cast<const uint8_t*>(user.data()), static_cast<int64_t>(user.size()));
        PutByte(0);
        PutBytes(reinterpret_cast<const uint8_t*>(password.data()), static_cast<int64_t>(password.size()));
        PutByte(0);
        // The trace never shows the credentials (nor the CRC computed over them).
        return SendRequest(true, header) && ReceiveReplyCode(cmdLogin, kNameLogin);
    });
}

bool TProtocol::Reset(int32_t ASubsystem) {
    return WithErrorDelay([&] { return SendResetCommand(ASubsystem, subReset); });
}

bool TProtocol::BootMode(int32_t ASubsystem) {
    return WithErrorDelay([&] { return SendResetCommand(ASubsystem, subBootMode); });
}

bool TProtocol::Terminal(int32_t ASubsystem, bool ARawData, const uint8_t* AInput, uint32_t AInputCount,
                         const uint8_t*& AOutput, uint32_t& AOutputCount) {
    AOutput = nullptr;
    AOutputCount = 0;
    // FTerminalOutput is cleared on every call; the returned output stays valid until the next
    // Terminal call.
    FTerminalOutput.clear();
    ClearSendData();
    // Null input with a nonzero count fails at once, with no error delay and no log.
    if (AInputCount > 0 && !AInput)
        return false;
    const bool done = WithErrorDelay([&] {
        return ARawData ? TerminalRaw(AInput, AInputCount) : TerminalFramed(ASubsystem, AInput, AInputCount);
    });
    if (!done) {
        LogText(lWarning, mkTerminal);
        return false;
    }
    // Empty output is returned as a null pointer with count 0.
    if (!FTerminalOutput.empty()) {
        AOutput = FTerminalOutput.data();
        AOutputCount = static_cast<uint32_t>(FTerminalOutput.size());
    }
    return true;
}
