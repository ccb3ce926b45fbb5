/*
 * Wraps an application-codec module. LoadModule binds four exports after the base class loads the
 * module and confirms its kind, and UnloadModule clears them before the base unloads it. Decode
 * copies the codec's segment array into runtime-owned TAppSegment vectors and checks the pointers
 * first. Encode builds a temporary record array pointing into the caller's segments. File names
 * cross as UTF-16 text.
 */
#include "PluginAppCodec.h"

TPluginAppCodec::TPluginAppCodec(std::string APath) : TPlugin(std::move(APath)) {}

TPluginAppCodec::~TPluginAppCodec() {
    ClearCodecFunctions();
}

void TPluginAppCodec::LoadModule() {
    TPlugin::LoadModule();
    // A module of another kind gets no bindings and is not marked loaded.
    if (!IsKind(pkAppCodec))
        return;
    Bind(FFuncDecode, "Decode");
    Bind(FFuncEncode, "Encode");
    Bind(FFuncGetDefaultExtension, "GetDefaultExtension");
    Bind(FFuncGetFileFilter, "GetFileFilter");
    SetLoaded(true);
}

void TPluginAppCodec::UnloadModule() {
    // The pointers are cleared first, and every call checks them, so no export is called once the
    // module is gone.
    ClearCodecFunctions();
    TPlugin::UnloadModule();
}

void TPluginAppCodec::ClearCodecFunctions() {
    FFuncDecode = nullptr;
    FFuncEncode = nullptr;
    FFuncGetDefaultExtension = nullptr;
    FFuncGetFileFilter = nullptr;
}

uint32_t TPluginAppCodec::Decode(TPlgHandle AHandle, const std::string& AFileName,
                                 std::vector<TAppSegment>& ASegments) {
    if (AHandle == 0 || !FFuncDecode)
        return PX_APPCODEC_NOT_CALLED;
    const std::u16string path = ToPluginText(AFileName);
    TAppCodecData data{};
    const uint32_t result = FFuncDecode(AHandle, path.c_str(), &data);
    if (result != 0)
        return result;
    // data starts zeroed; a nonzero count with a null array is rejected. Segments are gathered
    // locally, so ASegments stays untouched on every failure.
    if (data.SegmentCount > 0 && !data.Segments)
        return BadSegmentList;
    std::vector<TAppSegment> segments;
    segments.reserve(data.SegmentCount);
    for (uint32_t i = 0; i < data.SegmentCount; ++i) {
        const TAppCodecSegment& source = data.Segments[i];
        // A segment with count 0 and null data is accepted as empty.
        if (source.Count > 0 && !source.Data)
            return BadSegmentList;
        segments.push_back(
            {source.Address, source.Code, std::vector<uint8_t>(source.Data, source.Data + source.Count)});
    }
    ASegments = std::move(segments);
    return 0;
}

uint32_t TPluginAppCodec::Encode(TPlgHandle AHandle, const std::string& AFileName,
                                 const std::vector<TAppSegment>& ASegments) {
    if (AHandle == 0 || !FFuncEncode)
        return PX_APPCODEC_NOT_CALLED;
    // The records point into ASegments, which outlives the call.
    std::vector<TAppCodecSegment> records;
    records.reserve(ASegments.size());
    for (const TAppSegment& segment : ASegments)
        records.push_back({segment.Address, static_cast<uint32_t>(segment.Data.size()), segment.Code,
                           const_cast<uint8_t*>(segment.Data.data())});
    TAppCodecData data{static_cast<uint32_t>(records.size()), records.data()};
    const std::u16string path = ToPluginText(AFileName);
    return FFuncEncode(AHandle, path.c_str(), &data);
}

std::string TPluginAppCodec::GetDefaultExtension(TPlgHandle AHandle) {
    // A missing export gives an empty string; the handle is passed on unchecked.
    return FFuncGetDefaultExtension ? FromPluginText(FFuncGetDefaultExtension(AHandle)) : std::string();
}

std::string TPluginAppCodec::GetFileFilter(TPlgHandle AHandle) {
    return FFuncGetFileFilter ? FromPluginText(FFuncGetFileFilter(AHandle)) : std::string();
}
