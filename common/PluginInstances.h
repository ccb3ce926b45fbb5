#pragma once
// The instances a plug-in module hands out as 64-bit handles. Handles are never reused,
// so a stale or foreign handle is always rejected; a looked-up instance stays alive for
// the caller even when another thread closes its handle meanwhile.
#include "IntfPlugin.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

template <class T> class TPluginInstances {
public:
    TPlgHandle Add(std::shared_ptr<T> AInstance) {
        std::lock_guard<std::mutex> guard(FLock);
        const TPlgHandle handle = ++FLastHandle;
        FInstances.emplace(handle, std::move(AInstance));
        return handle;
    }

    // Null for 0 and for handles not (or no longer) open.
    std::shared_ptr<T> Find(TPlgHandle AHandle) const {
        std::lock_guard<std::mutex> guard(FLock);
        const auto it = FInstances.find(AHandle);
        return it == FInstances.end() ? nullptr : it->second;
    }

    // The instance removed from the table (null when the handle was not open); the caller
    // destroys it outside the table's lock.
    std::shared_ptr<T> Remove(TPlgHandle AHandle) {
        std::lock_guard<std::mutex> guard(FLock);
        const auto it = FInstances.find(AHandle);
        if (it == FInstances.end())
            return nullptr;
        auto instance = std::move(it->second);
        FInstances.erase(it);
        return instance;
    }

private:
    mutable std::mutex FLock; // guards FInstances and FLastHandle
    std::map<TPlgHandle, std::shared_ptr<T>> FInstances;
    TPlgHandle FLastHandle = 0;
};

// Runs an export's body; any failure inside becomes the export's neutral result.
template <class R, class F> R PluginGuard(R AFailure, F&& ABody) noexcept {
    try {
        return ABody();
    } catch (...) {
        return AFailure;
    }
}
