#pragma once
// The callback values (ATarget) handed to plug-in instances. A plug-in gives the value
// back with every log or progress callback; the runtime looks it up in this table of
// live targets and ignores 0 and unknown values, so a plug-in can never make the
// runtime use a stale or forged object.
#include "IntfPlugin.h"

#include <cstdint>
#include <string>

class IPluginCallbackTarget {
public:
    // Texts arrive converted to UTF-8.
    virtual void PluginLog(TLogType ACode, const std::string& AText) = 0;
    virtual void PluginProgress(const std::string& AID, TProgressType ACode, int32_t AValue,
                                const std::string& AText) = 0;

protected:
    ~IPluginCallbackTarget() = default;
};

class TPluginCallbacks {
public:
    // A new value (never 0) for ATarget, to pass to SetCallbackTarget.
    static uint64_t Register(IPluginCallbackTarget& ATarget);
    // Forget the value. Call it only when no plug-in call made for this target can still
    // run (callbacks arrive on the thread of the plug-in call that causes them).
    static void Unregister(uint64_t AValue);
    static bool IsRegistered(uint64_t AValue);

    // The functions handed to SetLogCallback / SetProgressCallback.
    static void LogCallback(uint64_t ATarget, TLogType ACode, const char16_t* AText);
    static void ProgressCallback(uint64_t ATarget, const char16_t* AID, TProgressType ACode, int32_t AValue,
                                 const char16_t* AText);
};
