/*
 * Wraps a DDI stream in a packed image: a header with the total image size at offset 0 (4 bytes)
 * and a CRC16 of the body at offset 4 (2 bytes), then LZMA-alone data. UnpackImage checks size and
 * CRC, caps the output and the decoder's dictionary, then decodes. PackImage encodes and builds
 * the header in front.
 */
#include "DebugInfoPackedImage.h"

#include "Crc16.h"
#include "Lzma.h"

#include <algorithm>
#include <limits>

namespace {
constexpr size_t kSmallImage = size_t{1} << 20;
constexpr size_t kSmallImageLimit = size_t{16} << 20;

uint32_t ReadLE(std::span<const uint8_t> AData, size_t AOffset, size_t ABytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < ABytes; ++i)
        value |= uint32_t{AData[AOffset + i]} << (8 * i);
    return value;
}

void WriteLE(uint8_t* AOut, uint32_t AValue, size_t ABytes) {
    for (size_t i = 0; i < ABytes; ++i)
        AOut[i] = static_cast<uint8_t>(AValue >> (8 * i));
}

// The LZMA-alone data with its dictionary size lowered to what the output can use: a
// match never reaches further back than the bytes produced, so decoding is unchanged,
// but a hostile header cannot make the decoder reserve hundreds of MiB.
std::vector<uint8_t> WithBoundedDictionary(std::span<const uint8_t> ABody, size_t AMaxSize) {
    constexpr size_t kPropsSize = 5, kHeaderSize = 13;
    constexpr uint32_t kMinDictionary = 4096;
    std::vector<uint8_t> body(ABody.begin(), ABody.end());
    // Too short for an LZMA-alone header; passed on unchanged.
    if (body.size() < kHeaderSize)
        return body;
    // Bytes 5 to 12 hold the declared output size; bytes 1 to 4 hold the dictionary size.
    uint64_t declared = 0;
    for (size_t i = 0; i < 8; ++i)
        declared |= uint64_t{body[kPropsSize + i]} << (8 * i);
    const uint64_t output = std::min<uint64_t>(declared, AMaxSize);
    const uint32_t dictionary = ReadLE(body, 1, 4);
    // A 64 MiB dictionary with 200000 declared output bytes becomes 200000. Tiny outputs still get
    // 4096 unless the declared dictionary is smaller.
    const uint32_t bounded =
        static_cast<uint32_t>(std::min<uint64_t>(dictionary, std::max<uint64_t>(output, kMinDictionary)));
    WriteLE(body.data() + 1, bounded, 4);
    return body;
}
} // namespace

size_t MaxUnpackedSize(size_t AImageSize) {
    // Images under 1 MiB may unpack to 16 MiB. Larger ones may reach 16 times their size, so a 3
    // MiB image may reach 48 MiB.
    if (AImageSize < kSmallImage)
        return kSmallImageLimit;
    // Capping the image size before multiplying keeps the product at most kLzmaDefaultMaxSize
    // without overflow.
    return std::min(AImageSize, kLzmaDefaultMaxSize / 16) * 16;
}

TPackedImageError UnpackImage(std::span<const uint8_t> AImage, std::vector<uint8_t>& AStream) {
    // The first 4 bytes must equal the whole image size, header included.
    if (AImage.size() < kPackedImageHeaderSize || ReadLE(AImage, 0, 4) != AImage.size())
        return TPackedImageError::Size;
    const std::span<const uint8_t> body = AImage.subspan(kPackedImageHeaderSize);
    if (Crc16(body.data(), body.size(), 0) != ReadLE(AImage, 4, 2))
        return TPackedImageError::Crc;
    const size_t maxSize = MaxUnpackedSize(AImage.size());
    std::string error;
    std::vector<uint8_t> stream;
    // Decodes into a local vector, so AStream changes only on success.
    if (!LzmaAloneDecode(WithBoundedDictionary(body, maxSize), stream, error, maxSize))
        return TPackedImageError::Integrity;
    AStream = std::move(stream);
    return TPackedImageError::None;
}

bool PackImage(std::span<const uint8_t> AStream, std::vector<uint8_t>& AOut, std::string& AError) {
    std::vector<uint8_t> packed;
    if (!LzmaAloneEncode(AStream, packed, AError))
        return false;
    const size_t total = kPackedImageHeaderSize + packed.size();
    if (total > std::numeric_limits<uint32_t>::max()) {
        AError = "The packed debug information is larger than 4 GiB.";
        return false;
    }
    const size_t start = AOut.size();
    // The header is reserved first and written after the insert, because insert may reallocate and
    // invalidate an earlier pointer.
    AOut.resize(start + kPackedImageHeaderSize);
    AOut.insert(AOut.end(), packed.begin(), packed.end());
    uint8_t* header = AOut.data() + start;
    WriteLE(header, static_cast<uint32_t>(total), 4);
    WriteLE(header + 4, Crc16(packed.data(), packed.size(), 0), 2);
    // Bytes 6 and 7 are zero; UnpackImage does not read them.
    WriteLE(header + 6, 0, 2);
    return true;
}
