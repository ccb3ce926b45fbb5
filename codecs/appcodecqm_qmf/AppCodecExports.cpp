// The exports of the .qmf firmware codec plug-in.
#include "IntfAppCodec.h"
#include "PluginModule.h"
#include "QmfCodec.h"
#include "TextConv.h"

#include <memory>

#define QMF_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Handle 0: the template whose settings every new instance copies.
TQmfCodec& DefaultCodec() {
    static TQmfCodec codec{TQmfSettings()};
    return codec;
}

std::shared_ptr<TQmfCodec> NewCodec(const TQmfCodec& ADefault) {
    return std::make_shared<TQmfCodec>(ADefault.Settings());
}

constexpr TPluginModule<TQmfCodec> Module{DefaultCodec, NewCodec};

} // namespace

QMF_EXPORT TPlgHandle Open() {
    return Module.Open();
}

QMF_EXPORT TPlgBool Close(TPlgHandle AHandle) {
    return Module.Close(AHandle);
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
    return Module.With<uint64_t>(
        AHandle, 0, [&](TQmfCodec& c) { return c.PropGet(APropCode); }, true);
}

QMF_EXPORT TPlgBool PropSet(TPlgHandle, uint32_t, uint64_t) {
    return 0; // settings change through PropLoad only
}

QMF_EXPORT TPlgBool PropLoad(TPlgHandle AHandle, const char* AXmlPropsUTF8) {
    return Module.PropLoad(AHandle, AXmlPropsUTF8);
}

QMF_EXPORT TPlgBool PropSave(TPlgHandle AHandle, const char** AXmlPropsUTF8) {
    return Module.PropSave(AHandle, AXmlPropsUTF8);
}

// The configurator sets the codec up with its fixed settings; there is no dialog.
QMF_EXPORT TPlgBool PropConfig(TPlgHandle, uint64_t) {
    return 0;
}

QMF_EXPORT TPlgBool SetCallbackTarget(TPlgHandle AHandle, uint64_t ATarget) {
    return Module.SetCallbackTarget(AHandle, ATarget);
}

QMF_EXPORT TPlgBool SetLogCallback(TPlgHandle AHandle, TLogCallback AValue) {
    return Module.SetLogCallback(AHandle, AValue);
}

// Decoding is quick; no progress is reported.
QMF_EXPORT TPlgBool SetProgressCallback(TPlgHandle AHandle, TProgressCallback) {
    return Module.With<TPlgBool>(AHandle, 0, [](TQmfCodec&) { return true; });
}

// True when the file decodes with the instance's settings.
QMF_EXPORT TPlgBool Test(TPlgHandle AHandle, const char16_t* APath) {
    if (!APath)
        return 0;
    return Module.With<TPlgBool>(
        AHandle, 0, [&](TQmfCodec& c) { return DecodeQmfFile(Utf16ToUtf8(APath), c.Settings()).Ok; });
}

QMF_EXPORT uint32_t Decode(TPlgHandle AHandle, const char16_t* APath, TAppCodecData* ASegments) {
    if (!APath || !ASegments)
        return PX_APPCODEC_NOT_CALLED;
    return Module.With<uint32_t>(AHandle, PX_APPCODEC_NOT_CALLED,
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
