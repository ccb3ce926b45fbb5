// Any text given to the .qmf decoder ends in segments or an error, never in a crash; the
// segments it returns never overlap and respect the segment size.
#include "QmfDecoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    TQmfSettings settings;
    settings.SegmentSize = 16;
    settings.ExpectedFirmwareCode.clear();
    const TQmfDecodeResult result =
        DecodeQmfText(std::string_view(reinterpret_cast<const char*>(AData), ASize), "fuzz.qmf", settings);
    uint64_t end = 0;
    for (const TQmfSegment& segment : result.Segments) {
        if (segment.Data.empty() || segment.Data.size() > settings.SegmentSize || segment.Address < end)
            std::abort();
        end = uint64_t(segment.Address) + segment.Data.size();
    }
    return 0;
}
