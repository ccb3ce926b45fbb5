/*
 * Keeps one process-wide table that maps nonzero 64-bit values to callback targets, and routes
 * plug-in log and progress callbacks through it. Register hands out increasing values under the
 * table's lock, and Unregister erases them. Each callback looks its value up again, so a value
 * that was removed or never handed out is dropped without calling anything. Texts are converted
 * before they reach the target, and any exception is swallowed at the plug-in boundary.
 */
#include "PluginCallbacks.h"

#include "Plugin.h"

#include <mutex>
#include <unordered_map>

namespace {

struct TCallbackTable {
    std::mutex Lock; // guards Targets and NextValue
    std::unordered_map<uint64_t, IPluginCallbackTarget*> Targets;
    uint64_t NextValue = 1;
};

TCallbackTable& Table() {
    // This is a function-local static, so it is built on first use and every caller then shares
    // the same table.
    static TCallbackTable table;
    return table;
}

IPluginCallbackTarget* Lookup(uint64_t AValue) {
    // NextValue starts at 1, so 0 is never handed out and can be rejected without taking the lock.
    if (AValue == 0)
        return nullptr;
    TCallbackTable& table = Table();
    std::lock_guard lock(table.Lock);
    auto it = table.Targets.find(AValue);
    return it == table.Targets.end() ? nullptr : it->second;
}

} // namespace

uint64_t TPluginCallbacks::Register(IPluginCallbackTarget& ATarget) {
    TCallbackTable& table = Table();
    std::lock_guard lock(table.Lock);
    // The value is post-incremented, so the first Register returns 1 and the next returns 2.
    // Values freed by Unregister are not reused.
    const uint64_t value = table.NextValue++;
    table.Targets[value] = &ATarget;
    return value;
}

void TPluginCallbacks::Unregister(uint64_t AValue) {
    TCallbackTable& table = Table();
    std::lock_guard lock(table.Lock);
    table.Targets.erase(AValue);
}

bool TPluginCallbacks::IsRegistered(uint64_t AValue) {
    return Lookup(AValue) != nullptr;
}

// Called by plug-ins: nothing may escape back into the plug-in.
void TPluginCallbacks::LogCallback(uint64_t ATarget, TLogType ACode, const char16_t* AText) {
    try {
        if (IPluginCallbackTarget* target = Lookup(ATarget))
            target->PluginLog(ACode, FromPluginText(AText));
    } catch (...) {
    }
}

void TPluginCallbacks::ProgressCallback(uint64_t ATarget, const char16_t* AID, TProgressType ACode,
                                        int32_t AValue, const char16_t* AText) {
    try {
        if (IPluginCallbackTarget* target = Lookup(ATarget))
            target->PluginProgress(FromPluginText(AID), ACode, AValue, FromPluginText(AText));
    } catch (...) {
    }
}
