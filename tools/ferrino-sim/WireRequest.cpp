/*
 * Parses one simulated request frame from the start of a byte buffer, and turns a parsed request
 * into text for the exchange log. LayoutOf tells, for each command byte, which fields follow the
 * command and the optional subsystem byte. ParseWireRequest walks those fields to find where the
 * frame ends, checks the trailing low-byte-first CRC over everything before it, and only then
 * extracts the fields. Too few bytes give Incomplete, so more input can be awaited. An unknown
 * command, an oversized length or a CRC mismatch give Invalid with a reason.
 */
#include "WireRequest.h"

#include <cstdio>

namespace {

// Offsets of one request layout after the command (and subsystem) byte.
struct TLayout {
    bool HasLength = false;   // 2-byte length field first
    bool HasAddress = false;  // address after the length
    bool DataFollows = false; // Length data bytes after the address
    size_t FixedBytes = 0;    // fixed field bytes (reset: sub-code and 0)
};

// Returns false for any command without a layout, wcInfo included; ParseWireRequest handles wcInfo
// before it calls this.
bool LayoutOf(uint8_t ACommand, TLayout& ALayout) {
    switch (ACommand) {
    case wcRead:
    case wcUpload:
        ALayout = {true, true, false, 0};
        return true;
    case wcWrite:
    case wcDownload:
        ALayout = {true, true, true, 0};
        return true;
    case wcLogin:
    case wcTerminal:
        ALayout = {true, false, true, 0};
        return true;
    case wcReset:
        // Reset carries two fixed bytes. The first becomes SubCode; the second is covered only by
        // the CRC.
        ALayout = {false, false, false, 2};
        return true;
    case wcSubInfo:
        // Subinfo has nothing after its subsystem byte, so its frame is command, subsystem and two
        // CRC bytes: 4 bytes.
        ALayout = {false, false, false, 0};
        return true;
    default:
        return false;
    }
}

// Consumed stays 0 and Request keeps its defaults; only Status and Problem say what went wrong.
TParseResult Invalid(const char* AProblem) {
    TParseResult result;
    result.Status = TParseStatus::Invalid;
    result.Problem = AProblem;
    return result;
}

} // namespace

TParseResult ParseWireRequest(std::span<const uint8_t> ABytes, const TWireSettings& ASettings,
                              const TCrc16& ACrc) {
    TParseResult result;
    // An empty buffer gives the default result: Incomplete, with nothing consumed.
    if (ABytes.empty())
        return result;
    const uint8_t command = ABytes[0];
    // Info is a lone byte with no subsystem or CRC, and it is accepted in both single- and
    // multi-target mode.
    if (command == wcInfo) {
        result.Status = TParseStatus::Complete;
        result.Consumed = 1;
        result.Request.Command = command;
        return result;
    }
    TLayout layout;
    // Subinfo is only known in multi-target mode.
    if (!LayoutOf(command, layout) || (command == wcSubInfo && !ASettings.MultiTarget))
        return Invalid("unknown command");

    // Fields start after the command byte, plus one subsystem byte in multi-target mode; subinfo
    // always has its subsystem byte at index 1.
    size_t pos = 1;
    if (ASettings.MultiTarget)
        ++pos;
    if (command == wcSubInfo)
        pos = 2;
    uint16_t length = 0;
    if (layout.HasLength) {
        // The length bytes have not all arrived yet, so return Incomplete rather than read past
        // the end.
        if (ABytes.size() < pos + 2)
            return result;
        // Little-endian: bytes 0x10 0x01 give 0x0110 = 272, which the default MaxPayload of 256
        // rejects.
        length = static_cast<uint16_t>(ABytes[pos] | (ABytes[pos + 1] << 8));
        // The length is checked as soon as its two bytes arrive, before the data they announce.
        if (length > ASettings.MaxPayload)
            return Invalid("length beyond the maximum payload");
        pos += 2;
    }
    // Offsets are kept while pos moves on, because fields are read only after the CRC has matched.
    const size_t addressAt = pos;
    if (layout.HasAddress)
        pos += static_cast<size_t>(ASettings.AddressBytes);
    const size_t dataAt = pos;
    if (layout.DataFollows)
        pos += length;
    pos += layout.FixedBytes;
    // Worked example: a single-target write with 4 address bytes and length 3 gives 1 + 2 + 4 + 3
    // = 10 bytes before the CRC, so a 12-byte frame. A single-target reset gives 1 + 2 = 3, so a
    // 5-byte frame.
    const size_t frameSize = pos + 2;
    if (ABytes.size() < frameSize)
        return result;

    // The CRC covers bytes [0, pos) and is seeded with CrcStart; the frame stores it low byte
    // first.
    const uint16_t crc = ACrc.Compute(ASettings.CrcStart, ABytes.data(), pos);
    if (ABytes[pos] != static_cast<uint8_t>(crc) || ABytes[pos + 1] != static_cast<uint8_t>(crc >> 8))
        return Invalid("bad CRC");

    auto& request = result.Request;
    request.Command = command;
    // Byte 1 is the subsystem whenever the frame has one; otherwise Subsystem stays 0.
    request.Subsystem = (ASettings.MultiTarget || command == wcSubInfo) ? ABytes[1] : 0;
    request.Length = length;
    // Builds the address little-endian from AddressBytes bytes into the zeroed field, so 0x00 0x10
    // 0x00 0x00 gives 0x1000.
    for (int i = 0; layout.HasAddress && i < ASettings.AddressBytes; ++i)
        request.Address |= static_cast<uint32_t>(ABytes[addressAt + static_cast<size_t>(i)]) << (8 * i);
    if (layout.DataFollows)
        request.Data.assign(ABytes.begin() + static_cast<std::ptrdiff_t>(dataAt),
                            ABytes.begin() + static_cast<std::ptrdiff_t>(dataAt + length));
    // Only reset has fixed bytes. It has no length or address, so dataAt is the first byte after
    // the command and subsystem.
    if (layout.FixedBytes > 0)
        request.SubCode = ABytes[dataAt];
    result.Status = TParseStatus::Complete;
    // Consumed includes the two CRC bytes.
    result.Consumed = frameSize;
    return result;
}

std::string DescribeRequest(const TWireRequest& ARequest) {
    // snprintf truncates to this 128-byte buffer.
    char text[128];
    switch (ARequest.Command) {
    case wcInfo:
        return "target info";
    case wcSubInfo:
        std::snprintf(text, sizeof(text), "target info of subsystem %u", ARequest.Subsystem);
        return text;
    case wcRead:
    case wcUpload:
    case wcWrite:
    case wcDownload: {
        const char* name = ARequest.Command == wcRead     ? "read"
                           : ARequest.Command == wcUpload ? "upload"
                           : ARequest.Command == wcWrite  ? "write"
                                                          : "download";
        std::snprintf(text, sizeof(text), "%s %u bytes at 0x%08X", name, ARequest.Length, ARequest.Address);
        return text;
    }
    case wcLogin:
        return "login";
    case wcReset:
        // Unknown sub-codes still parse; only the text marks them.
        return ARequest.SubCode == BootModeSubCode ? "boot mode"
               : ARequest.SubCode == ResetSubCode  ? "reset"
                                                   : "reset with unknown sub-code";
    case wcTerminal:
        std::snprintf(text, sizeof(text), "terminal, %u input bytes", ARequest.Length);
        return text;
    default:
        return "unknown";
    }
}
