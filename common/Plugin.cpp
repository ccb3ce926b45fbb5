/*
 * Wraps one plug-in shared library. LoadModule maps the library at FPath, binds each common export
 * by name into a function pointer, then reads description, flags, ID and interface version through
 * those pointers. Every call method forwards to its bound pointer and gives false or 0 when the
 * export is missing, so a plug-in that lacks some exports still works. UnloadModule nulls all
 * pointers before unmapping. Derived classes extend loading and unloading and set the loaded flag
 * themselves. Identity texts and test file names cross as UTF-16, and XML settings cross as UTF-8.
 */
#include "Plugin.h"

#include "TextConv.h"

std::string FromPluginText(const char16_t* AText) {
    return Utf16ToUtf8(AText);
}

std::u16string ToPluginText(std::string_view AText) {
    return Utf8ToUtf16(AText);
}

namespace {

// A plug-in's returned UTF-8 buffer, copied at once; a null buffer is a failure.
bool CopyPluginBuffer(bool AResult, const char* ABuffer, std::string& ATarget) {
    // A false result or a null buffer leaves ATarget unchanged. The text is copied at once because
    // the plug-in may reuse its buffer on its next call.
    if (!AResult || !ABuffer)
        return false;
    ATarget = ABuffer;
    return true;
}

} // namespace

TPlugin::TPlugin(std::string APath) : FPath(std::move(APath)) {}

TPlugin::~TPlugin() {
    // The call is qualified because the derived parts are already destroyed at this point. Only
    // the base pointers are cleared and the library is unmapped.
    TPlugin::UnloadModule();
}

void TPlugin::LoadModule() {
    // A library that is already mapped is not loaded again; its exports are simply rebound. A
    // failed load runs UnloadModule, so every pointer stays null and FLoaded stays false.
    if (!FModule.Loaded() && !FModule.Load(FPath)) {
        UnloadModule();
        return;
    }
    // Binding must come first, because ReadIdentity calls through the bound pointers. Neither step
    // sets FLoaded; TPluginDriver::LoadModule does that after its kind check.
    BindCommon();
    ReadIdentity();
}

void TPlugin::BindCommon() {
    // An export the library lacks binds to null through Symbol, and each caller tests for that
    // before use.
    Bind(FFuncOpen, "Open");
    Bind(FFuncClose, "Close");
    Bind(FFuncGetDescription, "GetDescription");
    Bind(FFuncGetFlags, "GetFlags");
    Bind(FFuncGetID, "GetID");
    Bind(FFuncGetIntfVersion, "GetIntfVersion");
    Bind(FFuncLocalizationLoad, "LocalizationLoad");
    Bind(FFuncLocalizationSave, "LocalizationSave");
    Bind(FFuncPropGet, "PropGet");
    Bind(FFuncPropLoad, "PropLoad");
    Bind(FFuncPropSave, "PropSave");
    Bind(FFuncPropSet, "PropSet");
    Bind(FFuncPropConfig, "PropConfig");
    Bind(FFuncSetCallbackTarget, "SetCallbackTarget");
    Bind(FFuncSetLogCallback, "SetLogCallback");
    Bind(FFuncSetProgressCallback, "SetProgressCallback");
    Bind(FFuncTest, "Test");
}

void TPlugin::ReadIdentity() {
    // The identity calls pass handle 0, so no instance has to be opened to read them.
    if (FFuncGetDescription)
        FDescription = FromPluginText(FFuncGetDescription(0));
    uint32_t flags = 0;
    // FFlags and FHasProps change only when GetFlags exists and reports success. Settings count as
    // present only when both the PropConfig export and the config-dialog flag are there.
    if (FFuncGetFlags && FFuncGetFlags(0, &flags)) {
        FFlags = flags;
        FHasProps = FFuncPropConfig && (flags & pfHasConfigDialog);
    }
    if (FFuncGetID)
        FID = FromPluginText(FFuncGetID(0));
    if (FFuncGetIntfVersion)
        FIntfVersion = FFuncGetIntfVersion(0);
}

void TPlugin::UnloadModule() {
    // The flag and every pointer are cleared before the library is unmapped, so no pointer into
    // unmapped code remains callable.
    FLoaded = false;
    FFuncOpen = nullptr;
    FFuncClose = nullptr;
    FFuncGetDescription = nullptr;
    FFuncGetFlags = nullptr;
    FFuncGetID = nullptr;
    FFuncGetIntfVersion = nullptr;
    FFuncLocalizationLoad = nullptr;
    FFuncLocalizationSave = nullptr;
    FFuncPropGet = nullptr;
    FFuncPropLoad = nullptr;
    FFuncPropSave = nullptr;
    FFuncPropSet = nullptr;
    FFuncPropConfig = nullptr;
    FFuncSetCallbackTarget = nullptr;
    FFuncSetLogCallback = nullptr;
    FFuncSetProgressCallback = nullptr;
    FFuncTest = nullptr;
    FModule.Unload();
}

void* TPlugin::Symbol(const char* AName) const {
    return FModule.Loaded() ? FModule.Symbol(AName) : nullptr;
}

bool TPlugin::Open(TPlgHandle& AHandle) {
    // A nonzero AHandle is refused so that an open instance is never overwritten and lost. The
    // export's 0 result then means the open failed.
    if (AHandle != 0 || !FFuncOpen)
        return false;
    AHandle = FFuncOpen();
    return AHandle != 0;
}

bool TPlugin::Close(TPlgHandle AHandle) {
    return AHandle != 0 && FFuncClose && FFuncClose(AHandle);
}

bool TPlugin::SetCallbackTarget(TPlgHandle AHandle, uint64_t ATarget) {
    return AHandle != 0 && FFuncSetCallbackTarget && FFuncSetCallbackTarget(AHandle, ATarget);
}

bool TPlugin::SetLogCallback(TPlgHandle AHandle, TLogCallback ALogCallback) {
    return AHandle != 0 && FFuncSetLogCallback && FFuncSetLogCallback(AHandle, ALogCallback);
}

bool TPlugin::SetProgressCallback(TPlgHandle AHandle, TProgressCallback AProgressCallback) {
    return AHandle != 0 && FFuncSetProgressCallback && FFuncSetProgressCallback(AHandle, AProgressCallback);
}

bool TPlugin::Test(TPlgHandle AHandle, const std::string& AFileName) {
    // The UTF-16 temporary lives until the end of the full expression, so its c_str stays valid
    // for the whole export call.
    return AHandle != 0 && FFuncTest && FFuncTest(AHandle, ToPluginText(AFileName).c_str());
}

uint64_t TPlugin::PropGet(TPlgHandle AHandle, uint32_t APropCode) {
    // Unlike the instance calls, this passes any handle, 0 included. A missing export also gives
    // 0, which cannot be told apart from a real value of 0.
    return FFuncPropGet ? FFuncPropGet(AHandle, APropCode) : 0;
}

bool TPlugin::PropSet(TPlgHandle AHandle, uint32_t APropCode, uint64_t APropValue) {
    return FFuncPropSet && FFuncPropSet(AHandle, APropCode, APropValue);
}

bool TPlugin::PropConfig(TPlgHandle AHandle, uint64_t AAppHandle) {
    return FFuncPropConfig && FFuncPropConfig(AHandle, AAppHandle);
}

bool TPlugin::PropLoad(TPlgHandle AHandle, const std::string& AXmlProps) {
    return FFuncPropLoad && FFuncPropLoad(AHandle, AXmlProps.c_str());
}

bool TPlugin::PropSave(TPlgHandle AHandle, std::string& AXmlProps) {
    if (!FFuncPropSave)
        return false;
    // The buffer stays null unless the export sets it. CopyPluginBuffer then turns null into
    // failure and leaves AXmlProps unchanged.
    const char* buffer = nullptr;
    const bool saved = FFuncPropSave(AHandle, &buffer);
    return CopyPluginBuffer(saved, buffer, AXmlProps);
}

bool TPlugin::LocalizationLoad(const std::string& AXmlConfig) {
    // Localization always addresses handle 0, because it belongs to the plug-in as a whole and not
    // to one opened instance.
    return FFuncLocalizationLoad && FFuncLocalizationLoad(0, AXmlConfig.c_str());
}

bool TPlugin::LocalizationSave(std::string& AXmlProps) {
    if (!FFuncLocalizationSave)
        return false;
    const char* buffer = nullptr;
    const bool saved = FFuncLocalizationSave(0, &buffer);
    return CopyPluginBuffer(saved, buffer, AXmlProps);
}
