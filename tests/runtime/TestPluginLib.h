#pragma once
// Paths of the recording test plug-ins (built into the build tree only) and access to
// the call log each of them keeps.
#include "Plugin.h"

#include <dlfcn.h>

#include <string>

inline std::string TestPluginPath(const std::string& AName) {
    return std::string(PX_TEST_PLUGIN_DIR) + AName + ".so";
}

// The calls the plug-in recorded since the last clear, as "Name(handle);" entries.
inline std::string PluginCalls(const TPlugin& APlugin) {
    using TCallLog = const char* (*)();
    auto log = reinterpret_cast<TCallLog>(dlsym(APlugin.Module(), "TestCallLog"));
    return log ? log() : "<no call log>";
}

inline void ClearPluginCalls(const TPlugin& APlugin) {
    using TClear = void (*)();
    if (auto clear = reinterpret_cast<TClear>(dlsym(APlugin.Module(), "TestCallLogClear")))
        clear();
}
