// The exports of the .qmf firmware codec plug-in.
#include "IntfAppCodec.h"
#include "PluginInstances.h"
#include "QmfCodec.h"
#include "TextConv.h"

#include <memory>

#define QMF_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

TPluginInstances<TQmfCodec>& Instances() {
    return ModuleInstances<TQmfCodec>();
}

// Handle 0: the template whose settings every new instance copies.
TQmfCodec& DefaultCodec() {
    static TQmfCodec codec{TQmfSettings()};
    return codec;
}

std::shared_ptr<TQmfCodec> Find(TPlgHandle AHandle, bool AAllowDefault) {
    if (AHandle == 0)
        return AAllowDefault ? std::shared_ptr<TQmfCodec>(&DefaultCodec(), [](TQmfCodec*) {}) : nullptr;
    return Instances().Find(AHandle);
}

template <class R, class F>
R WithCodec(TPlgHandle AHandle, R AFailure, F&& ABody, bool AAllowDefault = false) noexcept {
    return PluginGuard(AFailure, [&]() -> R {
        const auto codec = Find(AHandle, AAllowDefault);
        return codec ? ABody(*codec) : AFailure;
    });
}

} // namespace

QMF_EXPORT TPlgHandle Open() {
    return PluginGuard<TPlgHandle>(
        0, [] { return Instances().Add(std::make_shared<TQmfCodec>(DefaultCodec().Settings())); });
}

QMF_EXPORT TPlgBool Close(TPlgHandle AHandle) {
    return PluginGuard<TPlgBool>(0, [&] { return Instances().Remove(AHandle) != nullptr; });
}

QMF_EXPORT const char16_t* GetDescription(TPlgHandle) {
    return u"QMF firmware file codec";
}

QMF_EXPORT TPlgBool GetFlags(TPlgHandle, uint32_t* AParam) {
    if (!AParam)
        return 0;
    *AParam = pkAppCodec;
    return 1;
}

QMF_EXPORT const char16_t* GetID(TPlgHandle) {
    return u"appcodecqm_qmf";
}

QMF_EXPORT uint32_t GetIntfVersion(TPlgHandle) {
    return PX_PLUGIN_INTF_VERSION;
}

// The codec has no texts of its own to translate.
QMF_EXPORT TPlgBool LocalizationLoad(TPlgHandle, const char*) {
    return 0;
}

QMF_EXPORT TPlgBool LocalizationSave(TPlgHandle, const char**) {
    return 0;
}

QMF_EXPORT uint64_t PropGet(TPlgHandle AHandle, uint32_t APropCode) {
    return WithCodec<uint64_t>(
        AHandle, 0, [&](TQmfCodec& c) { return c.PropGet(APropCode); }, true);
}

QMF_EXPORT TPlgBool PropSet(TPlgHandle, uint32_t, uint64_t) {
    return 0; // settings change through PropLoad only
}

QMF_EXPORT TPlgBool PropLoad(TPlgHandle AHandle, const char* AXmlPropsUTF8) {
    if (!AXmlPropsUTF8)
        return 0;
    return WithCodec<TPlgBool>(
        AHandle, 0, [&](TQmfCodec& c) { return c.PropLoad(AXmlPropsUTF8); }, true);
}

QMF_EXPORT TPlgBool PropSave(TPlgHandle AHandle, const char** AXmlPropsUTF8) {
    if (!AXmlPropsUTF8)
        return 0;
    return WithCodec<TPlgBool>(
        AHandle, 0,
        [&](TQmfCodec& c) {
            *AXmlPropsUTF8 = c.PropSave().c_str();
            return true;
        },
        true);
}

// The configurator sets the codec up with its fixed settings; there is no dialog.
QMF_EXPORT TPlgBool PropConfig(TPlgHandle, uint64_t) {
    return 0;
}

QMF_EXPORT TPlgBool SetCallbackTarget(TPlgHandle AHandle, uint64_t ATarget) {
    return WithCodec<TPlgBool>(AHandle, 0, [&](TQmfCodec& c) {
        c.SetCallbackTarget(ATarget);
        return true;
    });
}

QMF_EXPORT TPlgBool SetLogCallback(TPlgHandle AHandle, TLogCallback AValue) {
    return WithCodec<TPlgBool>(AHandle, 0, [&](TQmfCodec& c) {
        c.SetLogCallback(AValue);
        return true;
    });
}

// Decoding is quick; no progress is reported.
QMF_EXPORT TPlgBool SetProgressCallback(TPlgHandle AHandle, TProgressCallback) {
    return WithCodec<TPlgBool>(AHandle, 0, [](TQmfCodec&) { return true; });
}

// True when the file decodes with the instance's settings.
QMF_EXPORT TPlgBool Test(TPlgHandle AHandle, const char16_t* APath) {
    if (!APath)
        return 0;
    return WithCodec<TPlgBool>(
        AHandle, 0, [&](TQmfCodec& c) { return DecodeQmfFile(Utf16ToUtf8(APath), c.Settings()).Ok; });
}

QMF_EXPORT uint32_t Decode(TPlgHandle AHandle, const char16_t* APath, TAppCodecData* ASegments) {
    if (!APath || !ASegments)
        return PX_APPCODEC_NOT_CALLED;
    return WithCodec<uint32_t>(AHandle, PX_APPCODEC_NOT_CALLED,
                               [&](TQmfCodec& c) { return c.Decode(Utf16ToUtf8(APath), *ASegments); });
}

// Writing .qmf files is not offered: firmware comes from the build tools.
QMF_EXPORT uint32_t Encode(TPlgHandle, const char16_t*, TAppCodecData*) {
    return 1;
}

QMF_EXPORT const char16_t* GetDefaultExtension(TPlgHandle) {
    return u"qmf";
}

QMF_EXPORT const char16_t* GetFileFilter(TPlgHandle) {
    return u"Firmware files (*.qmf)|*.qmf|All files (*)|*";
}
