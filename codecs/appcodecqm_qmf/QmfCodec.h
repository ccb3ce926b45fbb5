#pragma once
// One codec instance: its settings, its log callback and the segment list of its last
// decode, which stays valid until the next call on the instance.
#include "IntfAppCodec.h"
#include "QmfDecoder.h"

#include <mutex>
#include <string>
#include <vector>

class TQmfCodec {
public:
    explicit TQmfCodec(TQmfSettings ASettings) : FSettings(std::move(ASettings)) {}

    TQmfSettings Settings() const;
    bool PropLoad(const std::string& AXmlUtf8);
    // The document, kept until the next call.
    const std::string& PropSave();
    uint64_t PropGet(uint32_t APropCode) const;
    void SetCallbackTarget(uint64_t ATarget);
    void SetLogCallback(TLogCallback ACallback);

    // 0 on success with ASegments pointing at the instance's list; 1 with the reason
    // logged otherwise.
    uint32_t Decode(const std::string& APath, TAppCodecData& ASegments);

private:
    void Log(TLogType ACode, const std::string& AText) const;

    mutable std::mutex FLock; // guards every field below
    TQmfSettings FSettings;
    std::string FSaved;
    uint64_t FCallbackTarget = 0;
    TLogCallback FLogCallback = nullptr;
    std::vector<TQmfSegment> FSegments;
    std::vector<TAppCodecSegment> FRecords;
};
