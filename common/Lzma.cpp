/*
 * Compresses and decompresses data in the LZMA-alone layout through liblzma. Encoding sets up a
 * raw LZMA1 encoder, writes the 13-byte header itself and then streams the payload. Decoding first
 * reads the declared size from the header to refuse oversized data early, then lets liblzma's
 * alone decoder parse the header and data. Both paths share RunCoder, which feeds all input at
 * once and collects output in 64 KiB chunks under a size cap. TLzmaStream frees the coder state on
 * every return path.
 */
#include "Lzma.h"

#include <lzma.h>

#include <algorithm>

namespace {

constexpr size_t kHeaderSize = 13;
constexpr uint32_t kDictionarySize = 8u << 20;
// Passed to lzma_alone_decoder, so a header whose dictionary needs more than this yields
// LZMA_MEMLIMIT_ERROR.
constexpr uint64_t kDecoderMemoryLimit = uint64_t{256} << 20;
// The all-ones value of the 8-byte size field, meaning the size is unknown.
constexpr uint64_t kUnknownSize = UINT64_MAX;

class TLzmaStream {
public:
    TLzmaStream() = default;
    // Runs on every exit, including early returns after a failed init, so no path has to call
    // lzma_end itself.
    ~TLzmaStream() { lzma_end(&FStream); }
    TLzmaStream(const TLzmaStream&) = delete;
    TLzmaStream& operator=(const TLzmaStream&) = delete;
    lzma_stream* operator->() { return &FStream; }
    lzma_stream* Get() { return &FStream; }

private:
    lzma_stream FStream = LZMA_STREAM_INIT;
};

std::string CodeText(lzma_ret ACode) {
    switch (ACode) {
    case LZMA_MEM_ERROR:
        return "out of memory";
    case LZMA_MEMLIMIT_ERROR:
        return "the dictionary is too large";
    case LZMA_FORMAT_ERROR:
        return "not LZMA data";
    case LZMA_OPTIONS_ERROR:
        return "unsupported LZMA options";
    case LZMA_DATA_ERROR:
        return "corrupt LZMA data";
    case LZMA_BUF_ERROR:
        return "truncated LZMA data";
    default:
        return "LZMA error " + std::to_string(static_cast<int>(ACode));
    }
}

// Runs the coder over AInput, appending to AOut; false when it fails or AOut would pass AMax.
bool RunCoder(TLzmaStream& AStream, std::span<const uint8_t> AInput, std::vector<uint8_t>& AOut, size_t AMax,
              std::string& AError) {
    AStream->next_in = AInput.data();
    AStream->avail_in = AInput.size();
    uint8_t chunk[64 * 1024];
    while (true) {
        AStream->next_out = chunk;
        AStream->avail_out = sizeof chunk;
        // LZMA_FINISH is used from the first call because the whole input is already supplied. The
        // coder reports LZMA_STREAM_END once everything is flushed.
        const lzma_ret code = lzma_code(AStream.Get(), LZMA_FINISH);
        const size_t produced = sizeof chunk - AStream->avail_out;
        // Checked before appending, so AOut never grows past AMax.
        if (AOut.size() + produced > AMax) {
            AError = "the unpacked data is larger than " + std::to_string(AMax) + " bytes";
            return false;
        }
        AOut.insert(AOut.end(), chunk, chunk + produced);
        if (code == LZMA_STREAM_END)
            return true;
        if (code != LZMA_OK) {
            AError = CodeText(code);
            return false;
        }
        // No output while all input is already consumed means the data ended early. It is reported
        // as truncated rather than looping forever.
        if (produced == 0 && AStream->avail_in == 0) {
            AError = CodeText(LZMA_BUF_ERROR);
            return false;
        }
    }
}

} // namespace

bool LzmaAloneEncode(std::span<const uint8_t> AData, std::vector<uint8_t>& AOut, std::string& AError) {
    lzma_options_lzma options{};
    if (lzma_lzma_preset(&options, 6)) {
        AError = "LZMA presets unavailable";
        return false;
    }
    options.dict_size = kDictionarySize;
    options.nice_len = 128;
    options.mf = LZMA_MF_BT4;
    options.lc = 3;
    options.lp = 0;
    options.pb = 2;
    options.ext_flags = 0; // no end marker: the size is in the header
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    TLzmaStream stream;
    if (const lzma_ret code = lzma_raw_encoder(stream.Get(), filters); code != LZMA_OK) {
        AError = CodeText(code);
        return false;
    }
    AOut.clear();
    AOut.reserve(kHeaderSize + AData.size() / 2 + 64);
    // Properties byte (pb*5+lp)*9+lc; with these settings (2*5+0)*9+3 = 93.
    AOut.push_back(static_cast<uint8_t>((options.pb * 5 + options.lp) * 9 + options.lc));
    for (int i = 0; i < 4; ++i)
        AOut.push_back(static_cast<uint8_t>(kDictionarySize >> (8 * i)));
    const uint64_t size = AData.size();
    for (int i = 0; i < 8; ++i)
        AOut.push_back(static_cast<uint8_t>(size >> (8 * i)));
    // SIZE_MAX means encoding puts no cap on the output.
    return RunCoder(stream, AData, AOut, SIZE_MAX, AError);
}

bool LzmaAloneDecode(std::span<const uint8_t> AData, std::vector<uint8_t>& AOut, std::string& AError,
                     size_t AMaxSize) {
    AOut.clear();
    if (AData.size() < kHeaderSize) {
        AError = CodeText(LZMA_BUF_ERROR);
        return false;
    }
    uint64_t declared = 0;
    // Header bytes 5 to 12 hold the size little-endian. Reading from byte 12 down shifts in the
    // most significant byte first.
    for (int i = 7; i >= 0; --i)
        declared = (declared << 8) | AData[5 + static_cast<size_t>(i)];
    // Refused from the header alone, before any decoding work. An unknown size is left to the cap
    // inside RunCoder.
    if (declared != kUnknownSize && declared > AMaxSize) {
        AError = "the unpacked data is larger than " + std::to_string(AMaxSize) + " bytes";
        return false;
    }
    TLzmaStream stream;
    if (const lzma_ret code = lzma_alone_decoder(stream.Get(), kDecoderMemoryLimit); code != LZMA_OK) {
        AError = CodeText(code);
        return false;
    }
    // Grows with what is really decoded; the declared size is only a hint.
    if (declared != kUnknownSize)
        AOut.reserve(static_cast<size_t>(std::min<uint64_t>(declared, uint64_t{16} << 20)));
    // A failure leaves no partial output in AOut.
    if (!RunCoder(stream, AData, AOut, AMaxSize, AError)) {
        AOut.clear();
        return false;
    }
    // A decoded length that differs from the header's size is reported as corrupt data.
    if (declared != kUnknownSize && AOut.size() != declared) {
        AError = CodeText(LZMA_DATA_ERROR);
        AOut.clear();
        return false;
    }
    return true;
}
