#include "Plugin.h"

#include <dlfcn.h>

std::string FromPluginText(const char16_t* AText) {
    std::string result;
    if (!AText)
        return result;
    for (const char16_t* p = AText; *p; ++p) {
        uint32_t cp = *p;
        if (cp >= 0xD800 && cp < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(p[1]) - 0xDC00);
            ++p;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD; // lone surrogate
        }
        if (cp < 0x80) {
            result += static_cast<char>(cp);
        } else if (cp < 0x800) {
            result += static_cast<char>(0xC0 | (cp >> 6));
            result += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            result += static_cast<char>(0xE0 | (cp >> 12));
            result += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            result += static_cast<char>(0xF0 | (cp >> 18));
            result += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return result;
}

// Malformed UTF-8 bytes become U+FFFD.
std::u16string ToPluginText(std::string_view AText) {
    std::u16string result;
    size_t i = 0;
    while (i < AText.size()) {
        const auto lead = static_cast<uint8_t>(AText[i]);
        const int extra = lead < 0x80           ? 0
                          : (lead >> 5) == 0x6  ? 1
                          : (lead >> 4) == 0xE  ? 2
                          : (lead >> 3) == 0x1E ? 3
                                                : -1;
        uint32_t cp = extra == 0   ? lead
                      : extra == 1 ? (lead & 0x1F)
                      : extra == 2 ? (lead & 0x0F)
                                   : (lead & 0x07);
        bool valid = extra >= 0 && i + static_cast<size_t>(extra) < AText.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<uint8_t>(AText[i + static_cast<size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid) {
            result += u'\xFFFD';
            ++i;
            continue;
        }
        i += static_cast<size_t>(extra) + 1;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            result += static_cast<char16_t>(0xD800 + (cp >> 10));
            result += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            result += static_cast<char16_t>(cp);
        }
    }
    return result;
}

namespace {

// A plug-in's returned UTF-8 buffer, copied at once; a null buffer is a failure.
bool CopyPluginBuffer(bool AResult, const char* ABuffer, std::string& ATarget) {
    if (!AResult || !ABuffer)
        return false;
    ATarget = ABuffer;
    return true;
}

} // namespace

void TPlugin::TModuleCloser::operator()(void* AModule) const {
    dlclose(AModule);
}

TPlugin::TPlugin(std::string APath) : FPath(std::move(APath)) {}

TPlugin::~TPlugin() {
    TPlugin::UnloadModule();
}

void TPlugin::LoadModule() {
    if (!FModule) {
        FModule.reset(dlopen(FPath.c_str(), RTLD_NOW | RTLD_LOCAL));
        if (!FModule) {
            UnloadModule();
            return;
        }
    }
    BindCommon();
    ReadIdentity();
}

void TPlugin::BindCommon() {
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
    if (FFuncGetDescription)
        FDescription = FromPluginText(FFuncGetDescription(0));
    uint32_t flags = 0;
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
    FModule.reset();
}

void* TPlugin::Symbol(const char* AName) const {
    return FModule ? dlsym(FModule.get(), AName) : nullptr;
}

bool TPlugin::Open(TPlgHandle& AHandle) {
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
    return AHandle != 0 && FFuncTest && FFuncTest(AHandle, ToPluginText(AFileName).c_str());
}

uint64_t TPlugin::PropGet(TPlgHandle AHandle, uint32_t APropCode) {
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
    const char* buffer = nullptr;
    return FFuncPropSave && CopyPluginBuffer(FFuncPropSave(AHandle, &buffer), buffer, AXmlProps);
}

bool TPlugin::LocalizationLoad(const std::string& AXmlConfig) {
    return FFuncLocalizationLoad && FFuncLocalizationLoad(0, AXmlConfig.c_str());
}

bool TPlugin::LocalizationSave(std::string& AXmlProps) {
    const char* buffer = nullptr;
    return FFuncLocalizationSave && CopyPluginBuffer(FFuncLocalizationSave(0, &buffer), buffer, AXmlProps);
}
