// Firmware download: decode the file with the system's application codec, enter the
// bootloader, write every segment, reset into the new application.
#include <algorithm>
#include <filesystem>

#include "Clock.h"
#include "ComMessages.h"
#include "ComThread.h"
#include "IntfAppCodec.h"
#include "base/Identifiers.h"
#include "plugins/PluginAppCodec.h"
#include "plugins/PluginCallbacks.h"

#include <functional>

using ComMessages::Format;
using ComMessages::Text;

namespace {
// Lets the user read what the codec says while it works (why a file does not decode, for
// one). Registered for the codec instance's whole life, so no callback finds it gone.
class TCodecLog final : public IPluginCallbackTarget {
public:
    explicit TCodecLog(std::function<void(TLogType, const std::string&)> ALog)
        : FLog(std::move(ALog)), FTarget(TPluginCallbacks::Register(*this)) {}
    ~TCodecLog() { TPluginCallbacks::Unregister(FTarget); }
    TCodecLog(const TCodecLog&) = delete;
    TCodecLog& operator=(const TCodecLog&) = delete;

    // Binds this object's registration number and the shared log callback to one open handle, so
    // it needs a handle from a successful Open.
    void Attach(TPluginAppCodec& ACodec, TPlgHandle AHandle) const {
        ACodec.SetCallbackTarget(AHandle, FTarget);
        ACodec.SetLogCallback(AHandle, &TPluginCallbacks::LogCallback);
    }
    // Only log texts reach the user; the codec's progress reports are dropped.
    void PluginLog(TLogType ACode, const std::string& AText) override { FLog(ACode, AText); }
    void PluginProgress(const std::string&, TProgressType, int32_t, const std::string&) override {}

private:
    std::function<void(TLogType, const std::string&)> FLog;
    uint64_t FTarget;
};

// Extra data goes behind the image in chunks of the codec's segment size (or the
// largest segment when that is bigger, 16 bytes when there are no bytes at all).
void AppendExtraData(std::vector<TAppSegment>& ASegments, const TBytes& AData, uint64_t ACodecMax) {
    if (AData.empty())
        return;
    // end is the highest byte past any segment, not the end of the last one, so the extra data
    // starts behind every segment whatever their order.
    uint64_t end = 0, largest = 0;
    for (const auto& s : ASegments) {
        end = std::max<uint64_t>(end, uint64_t{s.Address} + s.Data.size());
        largest = std::max<uint64_t>(largest, s.Data.size());
    }
    // Example: segments 0x1000+0x200 and 0x2000+0x100 give end 0x2100 and largest 0x200. With a
    // codec maximum of 0x100 the chunk is 0x200, so 0x500 extra bytes become segments at 0x2100,
    // 0x2300 and 0x2500, the last one 0x100 long.
    const uint64_t chunk = ACodecMax > largest ? ACodecMax : largest ? largest : 16;
    for (uint64_t offset = 0; offset < AData.size(); offset += chunk) {
        TAppSegment segment;
        segment.Address = static_cast<uint32_t>(end + offset);
        const auto first = AData.begin() + static_cast<std::ptrdiff_t>(offset);
        segment.Data.assign(
            first, first + static_cast<std::ptrdiff_t>(std::min<uint64_t>(chunk, AData.size() - offset)));
        ASegments.push_back(std::move(segment));
    }
}
} // namespace

// Checks the features and the codec in turn, then opens a codec handle for the transfer and closes
// it again. Each of these failures ends as one error log line and false.
bool TComThread::Download(const TDataPathParams& AParams) {
    const int32_t system = AParams.SystemID();
    if (!TargetReady(system)) {
        LogDisconnected(system);
        return false;
    }
    std::string error;
    bool ok = false;
    // Either bootloader entry or firmware download being offered is enough to go on.
    if (!(EffectiveFeatures(system) & (tfEnterBootloader | tfFirmwareDownload))) {
        error = Text("comerr_feature_download");
    } else if (const auto codec = std::dynamic_pointer_cast<TPluginAppCodec>(AppCodecOf(system)); !codec) {
        error = Text("comerr_no_appcodec");
    } else {
        // Built before Open and destroyed after Close, so the codec can log through it for the
        // handle's whole life; each text is prefixed with the codec's description.
        const TCodecLog codecLog([&](TLogType ACode, const std::string& AText) {
            SyncLog(ComMessages::LogTypeOf(ACode), codec->Description() + ": " + AText);
        });
        TPlgHandle handle = 0;
        // When Open fails there is no handle, so Close is skipped.
        if (!codec->Open(handle)) {
            error = Format(Text("comerr_download_appcodec"), codec->Description());
        } else {
            codecLog.Attach(*codec, handle);
            ok = DownloadWithCodec(system, AParams, *codec, handle, error);
            codec->Close(handle);
        }
    }
    // Errors set here and by DownloadWithCodec are logged only at this point.
    if (!error.empty())
        SyncLog(lgError, error);
    return ok;
}

bool TComThread::DownloadWithCodec(int32_t ASystem, const TDataPathParams& AParams, TPluginAppCodec& ACodec,
                                   TPlgHandle AHandle, std::string& AError) {
    const std::string& path = AParams.Path();
    std::error_code fsError;
    // The error_code form does not throw; a path that cannot be examined counts as not found.
    if (!std::filesystem::is_regular_file(path, fsError)) {
        AError = Format(Text("comerr_download_filenotfound"), path);
        return false;
    }
    std::vector<TAppSegment> segments;
    // The system's codec properties are loaded first so they apply to the decode.
    ACodec.PropLoad(AHandle, GetAppCodecPropString(ASystem));
    if (ACodec.Decode(AHandle, path, segments) != 0) {
        AError = Format(Text("comerr_download_decode"), ACodec.Description(), path);
        return false;
    }
    if (segments.empty()) {
        AError = Format(Text("comerr_download_nosegments"), path);
        return false;
    }
    // Appended before sorting, so with sorting on the extra chunks are ordered by address too.
    AppendExtraData(segments, AParams.Data(), ACodec.PropGet(AHandle, cpMaxSegmentSize));
    const TComProfileNumbers profile = ProfileOf(ASystem);
    // The comparison uses signed values: 0x80000000 becomes negative and sorts before 0x00001000.
    // stable_sort keeps decode order among equal addresses.
    if (profile.SortAppSegments)
        std::stable_sort(segments.begin(), segments.end(), [](const TAppSegment& a, const TAppSegment& b) {
            return static_cast<int32_t>(a.Address) < static_cast<int32_t>(b.Address);
        });
    SyncLog(lgInfo, Text("cominf_bootmode_entering"));
    if (!ProtocolBootMode(ASystem)) {
        AError = Text("comerr_reset_to_boot");
        return false;
    }
    SyncLog(lgInfo, Text("cominf_bootmode_entered"));
    SyncLog(lgInfo, Format(Text("cominf_downloading"), path));
    const std::string id = NewIdentifier();
    // The total is the segment count; the same id ties start, advance and stop together.
    SyncProgress(id, peStart, Text("cominf_downloading_caption"), static_cast<int32_t>(segments.size()));
    bool ok = true;
    // Stops at the first segment that still fails after its retries, or when an abort is seen
    // between segments.
    for (size_t i = 0; i < segments.size() && ok && !FAbortCommand; ++i) {
        // Each segment goes through Transfers with the profile's write retry count and counts as
        // written only when the result is ceNone.
        ok = Transfers(ASystem, profile.WriteRetryCount, [&] {
                 const TComError result = ProtocolDownload(ASystem, segments[i].Address, segments[i].Data);
                 FIdle = !FProtocolCalled;
                 ++FConnRun;
                 return result;
             }) == TComError::ceNone;
        if (ok)
            SyncProgress(id, peAdvance, std::string(), static_cast<int32_t>(i));
    }
    // Stop is sent on success, failure and abort alike, before any error return.
    SyncProgress(id, peStop, std::string(), 0);
    // An abort is checked before a failed segment, so the user sees the termination text.
    if (FAbortCommand) {
        AError = Text("comerr_terminated");
        return false;
    }
    if (!ok) {
        AError = Format(Text("comerr_download"), path);
        return false;
    }
    SyncLog(lgInfo, Format(Text("cominf_downloaded"), path));
    SyncLog(lgInfo, Text("cominf_resetting"));
    // Without the reset feature no reset is attempted and the download still returns true.
    if (EffectiveFeatures(ASystem) & tfReset) {
        if (ProtocolReset(ASystem)) {
            SyncLog(lgInfo, Text("cominf_reset"));
        } else {
            AError = Text("comerr_reset");
            return false;
        }
    }
    return true;
}
