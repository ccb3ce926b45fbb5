#include "QmfDecoder.h"

#include "NumberText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>

namespace {

// Record type codes, as found in byte 3 of a decoded record. Types 3 and 5 carry a start address,
// which is checked for length and otherwise ignored.
enum : uint8_t {
    rtData = 0,
    rtEndOfFile = 1,
    rtSegmentAddress = 2,
    rtStartSegment = 3,
    rtLinearAddress = 4,
    rtStartLinear = 5
};

// Data of one record at its absolute address, with the line it came from.
struct TChunk {
    uint64_t Address;
    // The source line, reported when this chunk overlaps another.
    size_t Line;
    std::vector<uint8_t> Data;
};

class TDecodeError {
public:
    TDecodeError(size_t ALine, std::string AReason) : Line(ALine), Reason(std::move(AReason)) {}
    size_t Line;
    std::string Reason;
};

// Gives eight uppercase hex digits of the low 32 bits, filled from the last digit backwards;
// higher bits are dropped. For example, 0x1ABCD gives "0x0001ABCD".
std::string Hex32(uint64_t AValue) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "0x00000000";
    for (int i = 9; i >= 2; --i, AValue >>= 4)
        text[static_cast<size_t>(i)] = digits[AValue & 0xF];
    return text;
}

// Blank text gives an empty view, which THexReader::Line treats as a blank line and skips.
std::string_view Trim(std::string_view AText) {
    const auto first = AText.find_first_not_of(" \t\r\v\f");
    if (first == std::string_view::npos)
        return {};
    const auto last = AText.find_last_not_of(" \t\r\v\f");
    return AText.substr(first, last - first + 1);
}

// The firmware code of the header line; further key=value pairs are allowed.
std::string ReadHeader(std::string_view ALine) {
    // The tag must be followed by a blank or end the line, so ";QMFX" is refused. ";QMF" alone
    // passes this check and then fails for lacking a code.
    constexpr std::string_view tag = ";QMF";
    if (ALine.substr(0, tag.size()) != tag ||
        (ALine.size() > tag.size() && ALine[tag.size()] != ' ' && ALine[tag.size()] != '\t'))
        throw TDecodeError(1, "the header \";QMF code=<firmware code>\" is missing");
    std::optional<std::string> code;
    std::string_view rest = Trim(ALine.substr(tag.size()));
    // Entries are split at blanks, and each needs a non-empty key before '='. Keys other than code
    // are accepted and ignored, and a repeated code keeps its last value. For example, "code=ABC
    // build=7" gives ABC.
    while (!rest.empty()) {
        const auto end = rest.find_first_of(" \t");
        const std::string_view pair = rest.substr(0, end);
        const auto equals = pair.find('=');
        if (equals == std::string_view::npos || equals == 0)
            throw TDecodeError(1, "header entry \"" + std::string(pair) + "\" is not key=value");
        if (pair.substr(0, equals) == "code")
            code = std::string(pair.substr(equals + 1));
        rest = end == std::string_view::npos ? std::string_view() : Trim(rest.substr(end));
    }
    if (!code)
        throw TDecodeError(1, "the header has no firmware code (code=...)");
    return *code;
}

// Layout after ':' is: byte 0 the count, bytes 1 and 2 a big-endian offset, byte 3 the type, then
// count data bytes and one checksum byte. A record therefore has exactly count + 5 bytes.
std::vector<uint8_t> ReadRecordBytes(std::string_view ALine, size_t ALineNo) {
    if (ALine.empty() || ALine[0] != ':')
        throw TDecodeError(ALineNo, "not an Intel HEX record");
    const std::string_view digits = ALine.substr(1);
    if (digits.size() % 2 != 0)
        throw TDecodeError(ALineNo, "odd number of hex digits");
    std::vector<uint8_t> bytes(digits.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexDigitValue(digits[2 * i]), low = HexDigitValue(digits[2 * i + 1]);
        if (high < 0 || low < 0)
            throw TDecodeError(ALineNo, "not an Intel HEX record (bad hex digit)");
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    // Bad digits are reported before any length error. At least 5 bytes must exist before bytes[0]
    // can be trusted as the count.
    if (bytes.size() < 5)
        throw TDecodeError(ALineNo, "record is truncated");
    const size_t expected = 5u + bytes[0];
    if (bytes.size() < expected)
        throw TDecodeError(ALineNo, "record is truncated (shorter than its length)");
    if (bytes.size() > expected)
        throw TDecodeError(ALineNo, "record is longer than its length");
    // The checksum byte makes all bytes, itself included, add up to 0 modulo 256. For example, 02
    // 00 00 04 08 00 sum to 0x0E, so they need F2, since 0x0E + 0xF2 = 0x100.
    uint8_t sum = 0;
    for (const uint8_t b : bytes)
        sum = static_cast<uint8_t>(sum + b);
    if (sum != 0)
        throw TDecodeError(ALineNo, "record checksum is wrong");
    return bytes;
}

// Collects the data records of the HEX body at their absolute addresses.
class THexReader {
public:
    // Blank lines are skipped even after the end-of-file record; any other line after it is an
    // error.
    void Line(std::string_view ALine, size_t ALineNo) {
        if (ALine.empty())
            return;
        if (FEnded)
            throw TDecodeError(ALineNo, "data after the end-of-file record");
        const std::vector<uint8_t> bytes = ReadRecordBytes(ALine, ALineNo);
        const uint8_t count = bytes[0];
        const uint32_t offset = static_cast<uint32_t>(bytes[1] << 8 | bytes[2]);
        // payload(i) indexes the data bytes, which start at byte 4.
        const auto payload = [&](size_t i) { return bytes[4 + i]; };
        auto needCount = [&](uint8_t n) {
            if (count != n)
                throw TDecodeError(ALineNo, "address record has a wrong length");
        };
        switch (bytes[3]) {
        case rtData: {
            // FBase comes from the last address record, and is 0 before any. So a data record's
            // absolute address is that base plus its 16-bit offset.
            const uint64_t address = FBase + offset;
            // Data may end exactly at 2^32 but not past it. For example, base 0xFFFF0000, offset
            // 0xFFF0 and 32 bytes reach 0x100000010, which fails.
            if (address + count > (uint64_t(1) << 32))
                throw TDecodeError(ALineNo, "data beyond the 32-bit address range");
            // Zero-length data records are accepted but store nothing. The stored data leaves out
            // the trailing checksum byte.
            if (count > 0)
                FChunks.push_back({address, ALineNo, {bytes.begin() + 4, bytes.end() - 1}});
            break;
        }
        case rtEndOfFile:
            needCount(0);
            FEnded = true;
            break;
        case rtSegmentAddress:
            needCount(2);
            // A segment address is the 16-bit value times 16; for example, 0x1000 gives base
            // 0x10000.
            FBase = uint64_t(payload(0) << 8 | payload(1)) << 4;
            break;
        case rtLinearAddress:
            needCount(2);
            // A linear address becomes the upper 16 bits; for example, 0x0800 gives base
            // 0x08000000.
            FBase = uint64_t(payload(0) << 8 | payload(1)) << 16;
            break;
        case rtStartSegment:
        case rtStartLinear:
            needCount(4); // the start address does not matter to a download
            break;
        default:
            throw TDecodeError(ALineNo, "unknown record type " + std::to_string(bytes[3]));
        }
    }

    // ALastLine is the number of the last line, used when the end-of-file record is missing. The
    // chunks are moved out to the caller.
    std::vector<TChunk> Finish(size_t ALastLine) {
        if (!FEnded)
            throw TDecodeError(ALastLine, "file is truncated (no end-of-file record)");
        // The stable sort keeps chunks at equal addresses in file order. After sorting, checking
        // adjacent pairs is enough: if a chunk overlaps any later one, it also overlaps its
        // immediate successor, whose address lies between them.
        std::stable_sort(FChunks.begin(), FChunks.end(),
                         [](const TChunk& a, const TChunk& b) { return a.Address < b.Address; });
        for (size_t i = 1; i < FChunks.size(); ++i) {
            const TChunk& prev = FChunks[i - 1];
            const TChunk& cur = FChunks[i];
            if (cur.Address < prev.Address + prev.Data.size()) {
                // The error is reported on the later of the two lines and names the earlier one.
                const TChunk& later = cur.Line > prev.Line ? cur : prev;
                const TChunk& earlier = cur.Line > prev.Line ? prev : cur;
                throw TDecodeError(later.Line, "data at " + Hex32(later.Address) + " overlaps data of line " +
                                                   std::to_string(earlier.Line));
            }
        }
        return std::move(FChunks);
    }

private:
    // 64 bits wide, so base plus offset plus count can be compared with 2^32 without wrapping.
    uint64_t FBase = 0;
    bool FEnded = false;
    std::vector<TChunk> FChunks;
};

// Contiguous chunks merged, then cut at the segment size.
std::vector<TQmfSegment> BuildSegments(const std::vector<TChunk>& AChunks, uint32_t ASegmentSize) {
    // The chunks arrive sorted and without overlaps. For example, 16-byte chunks at 0x1000 and
    // 0x1010 merge into one 32-byte run, while one at 0x1040 starts a new run.
    std::vector<TQmfSegment> runs;
    for (const TChunk& chunk : AChunks) {
        if (!runs.empty() && runs.back().Address + uint64_t(runs.back().Data.size()) == chunk.Address)
            runs.back().Data.insert(runs.back().Data.end(), chunk.Data.begin(), chunk.Data.end());
        else
            runs.push_back({static_cast<uint32_t>(chunk.Address), chunk.Data});
    }
    // A size of 0 becomes 1 so the loop always advances. With size 256, a 600-byte run at 0x1000
    // gives segments at 0x1000, 0x1100 and 0x1200 of 256, 256 and 88 bytes.
    const size_t size = std::max<uint32_t>(ASegmentSize, 1);
    std::vector<TQmfSegment> segments;
    for (const TQmfSegment& run : runs)
        for (size_t start = 0; start < run.Data.size(); start += size) {
            const size_t end = std::min(run.Data.size(), start + size);
            segments.push_back({static_cast<uint32_t>(run.Address + start),
                                {run.Data.begin() + static_cast<ptrdiff_t>(start),
                                 run.Data.begin() + static_cast<ptrdiff_t>(end)}});
        }
    return segments;
}

std::string FileError(std::string_view AFileName, std::string_view AReason) {
    return "File \"" + std::string(AFileName) + "\": " + std::string(AReason);
}

} // namespace

TQmfDecodeResult DecodeQmfText(std::string_view AText, std::string_view AFileName,
                               const TQmfSettings& ASettings) {
    TQmfDecodeResult result;
    try {
        THexReader reader;
        size_t lineNo = 0;
        size_t pos = 0;
        while (pos < AText.size()) {
            // Lines end at '\n', and a '\r' before it is removed later by Trim. A final newline
            // adds no extra line, and a last line without '\n' runs to the end of the text.
            const auto end = std::min(AText.find('\n', pos), AText.size());
            const std::string_view line = AText.substr(pos, end - pos);
            pos = end + 1;
            ++lineNo;
            // The first line is always read as the header, even when blank, so a file that starts
            // with a record fails for a missing header.
            if (lineNo == 1) {
                const std::string code = ReadHeader(Trim(line));
                // An empty expected code accepts any code.
                if (!ASettings.ExpectedFirmwareCode.empty() && code != ASettings.ExpectedFirmwareCode)
                    throw TDecodeError(1, "firmware code \"" + code + "\" differs from the expected \"" +
                                              ASettings.ExpectedFirmwareCode + "\"");
            } else
                reader.Line(Trim(line), lineNo);
        }
        if (lineNo == 0)
            throw TDecodeError(1, "the file is empty");
        // Finish gets the line count for its truncation error. Segments are built only after the
        // whole body has been accepted.
        result.Segments = BuildSegments(reader.Finish(lineNo), ASettings.SegmentSize);
        result.Ok = true;
    } catch (const TDecodeError& e) {
        result.Error = FileError(AFileName, "line " + std::to_string(e.Line) + ": " + e.Reason);
    }
    return result;
}

TQmfDecodeResult DecodeQmfFile(const std::string& APath, const TQmfSettings& ASettings) {
    TQmfDecodeResult result;
    std::error_code ec;
    // The size is checked before opening, so files above kQmfMaxFileSize are refused without being
    // read.
    const auto size = std::filesystem::file_size(APath, ec);
    if (ec) {
        result.Error = FileError(APath, "cannot be read (" + ec.message() + ")");
        return result;
    }
    if (size > kQmfMaxFileSize) {
        result.Error = FileError(APath, "is too large for a firmware file");
        return result;
    }
    std::ifstream in(APath, std::ios::binary);
    // The whole file is read at once, in binary mode, into a buffer of the reported size. A short
    // read counts as a failure.
    std::string text(static_cast<size_t>(size), '\0');
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        result.Error = FileError(APath, "cannot be read");
        return result;
    }
    return DecodeQmfText(text, APath, ASettings);
}
