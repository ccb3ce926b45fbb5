/*
 * Implements TSharedLibrary on top of dlopen, dlsym and dlclose, copying the dlerror text into
 * FError after each failure.
 */
#include "SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace {
std::string LastLoaderError(const char* AFallback) {
    // dlerror returns and clears the pending message; null means none, so the fallback text is
    // used.
    const char* text = dlerror();
    return text ? text : AFallback;
}
} // namespace

TSharedLibrary::TSharedLibrary(TSharedLibrary&& AOther) noexcept
    : FHandle(std::exchange(AOther.FHandle, nullptr)), FPath(std::move(AOther.FPath)),
      FError(std::move(AOther.FError)) {}

TSharedLibrary& TSharedLibrary::operator=(TSharedLibrary&& AOther) noexcept {
    if (this != &AOther) {
        // Releases this object's own library before taking over the other's handle.
        Unload();
        FHandle = std::exchange(AOther.FHandle, nullptr);
        FPath = std::move(AOther.FPath);
        FError = std::move(AOther.FError);
    }
    return *this;
}

bool TSharedLibrary::Load(const std::string& APath) {
    Unload();
    FPath = APath;
    FError.clear();
    // Clears any stale loader message so the text read after a failure belongs to this dlopen.
    dlerror();
    FHandle = dlopen(APath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!FHandle)
        FError = LastLoaderError("cannot load library");
    return FHandle != nullptr;
}

void TSharedLibrary::Unload() {
    if (FHandle)
        dlclose(FHandle);
    FHandle = nullptr;
}

void* TSharedLibrary::Symbol(const char* AName) {
    if (!FHandle) {
        FError = "library not loaded";
        return nullptr;
    }
    // dlsym can legitimately return null, so pending errors are cleared first and the text read
    // afterwards belongs to this lookup.
    dlerror();
    void* address = dlsym(FHandle, AName);
    if (!address)
        FError = LastLoaderError("export not found");
    return address;
}
