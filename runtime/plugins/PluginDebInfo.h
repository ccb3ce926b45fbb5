#pragma once
// A debug-info loader plug-in: reads a compiler's debug-information file and hands out
// the loader-owned structure of IntfDebInfo.h.
#include "IntfDebInfo.h"
#include "Plugin.h"

#include <cstdint>
#include <string>

class TPluginDebugInfo : public TPlugin {
public:
    explicit TPluginDebugInfo(std::string APath);
    ~TPluginDebugInfo() override;

    void LoadModule() override;
    void UnloadModule() override;

    // The loader's status (not evaluated); PX_DEBINFO_NOT_CALLED without instance or export.
    uint32_t Load(TPlgHandle AHandle, const std::string& AFileName);
    // Loader-owned, valid until the next Load or Close on the instance; null when nothing
    // is loaded, without instance or without export.
    const TDebugInfo* Get(TPlgHandle AHandle);

private:
    TDbiLoad FFuncLoad = nullptr;
    TDbiGet FFuncGet = nullptr;
};
