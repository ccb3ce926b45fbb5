#pragma once
// The instances a plug-in module hands out as 64-bit handles. Handles are never reused,
// so a stale or foreign handle is always rejected; a looked-up instance stays alive for
// the caller even when another thread closes its handle meanwhile.
#include "IntfPlugin.h"
#include "TextConv.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>

template <class T> class TPluginInstances {
public:
    // 0 once the table has been released.
    TPlgHandle Add(std::shared_ptr<T> AInstance) {
        std::lock_guard<std::mutex> guard(FLock);
        if (FReleased)
            return 0;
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

    // Destroys the instances still open and refuses new ones: the module is going away.
    void ReleaseAll() {
        std::map<TPlgHandle, std::shared_ptr<T>> open;
        {
            std::lock_guard<std::mutex> guard(FLock);
            FReleased = true;
            open.swap(FInstances);
        }
        // Outside the lock: an instance may call back into the module while it closes.
        open.clear();
    }

private:
    mutable std::mutex FLock; // guards FInstances, FLastHandle and FReleased
    std::map<TPlgHandle, std::shared_ptr<T>> FInstances;
    TPlgHandle FLastHandle = 0;
    bool FReleased = false;
};

// A module's instance table for its whole mapped life. The table itself is never destroyed:
// another library's exit handlers may still call Close after this module's static objects
// are gone, and then find an empty table instead of a destroyed one. Only the instances left
// open are released, when the module's static objects are destroyed (unload or process exit).
// Each module calls it from one function of its own (hidden visibility keeps it per module).
template <class T> TPluginInstances<T>& ModuleInstances() {
    struct TRelease {
        TPluginInstances<T>& Table;
        ~TRelease() { Table.ReleaseAll(); }
    };
    alignas(TPluginInstances<T>) static unsigned char storage[sizeof(TPluginInstances<T>)];
    static TPluginInstances<T>& table = *new (storage) TPluginInstances<T>();
    static const TRelease release{table};
    return table;
}

// Runs an export's body; any failure inside becomes the export's neutral result.
template <class R, class F> R PluginGuard(R AFailure, F&& ABody) noexcept {
    try {
        return ABody();
    } catch (...) {
        return AFailure;
    }
}

// A wide text an export returns, held per calling thread until that thread's next such
// call: the host may ask for a description while the transfer thread does the same. The
// buffer is plain storage (no destructor), so the module can still be unloaded.
inline const char16_t* ReturnPluginText(std::string_view AUtf8) {
    static thread_local char16_t buffer[1024];
    const std::u16string text = Utf8ToUtf16(AUtf8);
    size_t count = std::min(text.size(), std::size(buffer) - 1);
    if (count > 0 && count < text.size() && text[count - 1] >= 0xD800 && text[count - 1] < 0xDC00)
        --count; // never end on half a surrogate pair
    text.copy(buffer, count);
    buffer[count] = 0;
    return buffer;
}
