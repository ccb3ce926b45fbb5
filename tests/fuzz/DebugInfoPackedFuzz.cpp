// Any bytes given to the packed-image reader are taken or refused without reading beyond
// them or unpacking past the size cap; a stream that is taken is read and written again.
// (Packing is left to the unit tests: the encoder's 8 MiB dictionary would cut the rate.)
#include "Crc16.h"
#include "debuginfo/DdiStream.h"
#include "debuginfo/DebugInfoPackedImage.h"

#include <vector>

namespace {
void Check(std::span<const uint8_t> AImage) {
    std::vector<uint8_t> stream;
    if (UnpackImage(AImage, stream) != TPackedImageError::None)
        return;
    if (stream.size() > MaxUnpackedSize(AImage.size()))
        __builtin_trap();
    std::unique_ptr<TDebugInfoData> data;
    uint32_t version = 0;
    if (ReadDdiStream(stream, data, version) != TDdiReadResult::Ok)
        return;
    TTypeMarks marks;
    marks.Mark(data->Info());
    std::vector<uint8_t> written;
    WriteDdiStream(data->Info(), marks, data->Info().BytesPerAddress, written);
    if (ReadDdiStream(written, data, version) != TDdiReadResult::Ok)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    const std::span<const uint8_t> input(AData, ASize);
    Check(input);
    // The same body behind a correct header, so the LZMA reader sees every input.
    std::vector<uint8_t> framed(8);
    const uint32_t length = static_cast<uint32_t>(ASize + 8);
    const uint16_t crc = Crc16(AData, ASize, 0);
    for (int i = 0; i < 4; ++i)
        framed[i] = static_cast<uint8_t>(length >> (8 * i));
    framed[4] = static_cast<uint8_t>(crc);
    framed[5] = static_cast<uint8_t>(crc >> 8);
    framed.insert(framed.end(), input.begin(), input.end());
    Check(framed);
    return 0;
}
