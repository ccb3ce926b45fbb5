/*
 * Binds a debug-info loader's Load and Get exports once the common module load confirms the
 * debug-info kind. The wrappers answer PX_DEBINFO_NOT_CALLED or null for handle 0 or an unbound
 * export, without calling the library.
 */
#include "PluginDebInfo.h"

TPluginDebugInfo::TPluginDebugInfo(std::string APath) : TPlugin(std::move(APath)) {}

TPluginDebugInfo::~TPluginDebugInfo() {
    FFuncLoad = nullptr;
    FFuncGet = nullptr;
}

void TPluginDebugInfo::LoadModule() {
    TPlugin::LoadModule();
    // For another kind, SetLoaded(true) is skipped and both export pointers stay null.
    if (!IsKind(pkDebugInfo))
        return;
    Bind(FFuncLoad, "Load");
    Bind(FFuncGet, "Get");
    SetLoaded(true);
}

void TPluginDebugInfo::UnloadModule() {
    FFuncLoad = nullptr;
    FFuncGet = nullptr;
    TPlugin::UnloadModule();
}

uint32_t TPluginDebugInfo::Load(TPlgHandle AHandle, const std::string& AFileName) {
    if (AHandle == 0 || !FFuncLoad)
        return PX_DEBINFO_NOT_CALLED;
    const std::u16string path = ToPluginText(AFileName);
    return FFuncLoad(AHandle, path.c_str());
}

const TDebugInfo* TPluginDebugInfo::Get(TPlgHandle AHandle) {
    if (AHandle == 0 || !FFuncGet)
        return nullptr;
    return FFuncGet(AHandle);
}
