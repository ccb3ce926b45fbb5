#pragma once
// An application-codec plug-in: turns firmware files into address/data segments.
#include "IntfAppCodec.h"
#include "Plugin.h"

#include <cstdint>
#include <string>
#include <vector>

// One segment, owned by the runtime (the codec's buffers are copied at once).
struct TAppSegment {
    uint32_t Address = 0;
    uint32_t Code = 0;
    std::vector<uint8_t> Data;
    bool operator==(const TAppSegment&) const = default;
};

class TPluginAppCodec : public TPlugin {
public:
    // "Decode" answered success but handed out an unusable segment list.
    static constexpr uint32_t BadSegmentList = 4;

    explicit TPluginAppCodec(std::string APath);
    ~TPluginAppCodec() override;

    void LoadModule() override;
    void UnloadModule() override;

    // 0 on success; PX_APPCODEC_NOT_CALLED without instance or export; the codec's
    // code otherwise. ASegments is replaced only on success.
    uint32_t Decode(TPlgHandle AHandle, const std::string& AFileName, std::vector<TAppSegment>& ASegments);
    uint32_t Encode(TPlgHandle AHandle, const std::string& AFileName,
                    const std::vector<TAppSegment>& ASegments);
    std::string GetDefaultExtension(TPlgHandle AHandle);
    std::string GetFileFilter(TPlgHandle AHandle);

private:
    void ClearCodecFunctions();

    TAcdDecode FFuncDecode = nullptr;
    TAcdEncode FFuncEncode = nullptr;
    TAcdGetDefaultExtension FFuncGetDefaultExtension = nullptr;
    TAcdGetFileFilter FFuncGetFileFilter = nullptr;
};
