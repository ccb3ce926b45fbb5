/*
 * Implements one codec instance. Every public method takes the instance's mutex, so calls from
 * different threads run one at a time. Decode rebuilds FSegments and the flat record list handed
 * to the caller, and those pointers stay valid until the next Decode.
 */
#include "QmfCodec.h"

#include "TextConv.h"

TQmfSettings TQmfCodec::Settings() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FSettings;
}

bool TQmfCodec::PropLoad(const std::string& AXmlUtf8) {
    std::lock_guard<std::mutex> guard(FLock);
    // Loads into a copy, so a document that fails to load leaves the settings as they were.
    TQmfSettings settings = FSettings;
    if (!settings.LoadXml(AXmlUtf8))
        return false;
    FSettings = std::move(settings);
    return true;
}

const std::string& TQmfCodec::PropSave() {
    std::lock_guard<std::mutex> guard(FLock);
    FSaved = FSettings.SaveXml();
    return FSaved;
}

uint64_t TQmfCodec::PropGet(uint32_t APropCode) const {
    std::lock_guard<std::mutex> guard(FLock);
    return APropCode == cpMaxSegmentSize ? FSettings.SegmentSize : 0;
}

void TQmfCodec::SetCallbackTarget(uint64_t ATarget) {
    std::lock_guard<std::mutex> guard(FLock);
    FCallbackTarget = ATarget;
}

void TQmfCodec::SetLogCallback(TLogCallback ACallback) {
    std::lock_guard<std::mutex> guard(FLock);
    FLogCallback = ACallback;
}

// Takes no lock because it runs from Decode, which already holds the non-recursive mutex. No
// callback fires while the target is 0.
void TQmfCodec::Log(TLogType ACode, const std::string& AText) const {
    if (FLogCallback && FCallbackTarget != 0)
        FLogCallback(FCallbackTarget, ACode, Utf8ToUtf16(AText).c_str());
}

uint32_t TQmfCodec::Decode(const std::string& APath, TAppCodecData& ASegments) {
    std::lock_guard<std::mutex> guard(FLock);
    // Emptied first, so a failed decode hands the caller no segments.
    ASegments.SegmentCount = 0;
    ASegments.Segments = nullptr;
    FRecords.clear();
    FSegments.clear();
    TQmfDecodeResult result = DecodeQmfFile(APath, FSettings);
    if (!result.Ok) {
        Log(lError, result.Error);
        return 1;
    }
    FSegments = std::move(result.Segments);
    FRecords.reserve(FSegments.size());
    for (TQmfSegment& segment : FSegments)
        FRecords.push_back(
            {segment.Address, static_cast<uint32_t>(segment.Data.size()), 0, segment.Data.data()});
    ASegments.SegmentCount = static_cast<uint32_t>(FRecords.size());
    ASegments.Segments = FRecords.empty() ? nullptr : FRecords.data();
    return 0;
}
