/*
 * Loads the runtime library once per object and returns its exports as typed function pointers; a
 * failed load or a missing name throws instead of yielding null.
 */
#pragma once
// Loads the real px_runtime.so from the build folder and binds exports by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

class TRuntimeLib {
public:
    TRuntimeLib() : TRuntimeLib(std::string(PX_BIN_DIR) + "/px_runtime.so") {}
    // RTLD_NOW binds every symbol at load, so an unresolved dependency fails here, not at a later
    // call.
    explicit TRuntimeLib(const std::string& path) : FHandle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (!FHandle)
            throw std::runtime_error(std::string("cannot load ") + path + ": " + dlerror());
    }
    ~TRuntimeLib() {
        if (FHandle)
            dlclose(FHandle);
    }
    // Uncopyable, so dlclose runs once per handle.
    TRuntimeLib(const TRuntimeLib&) = delete;
    TRuntimeLib& operator=(const TRuntimeLib&) = delete;

    template <typename F> F* Get(const char* name) const {
        void* sym = dlsym(FHandle, name);
        if (!sym)
            throw std::runtime_error(std::string("missing export ") + name);
        return reinterpret_cast<F*>(sym);
    }
    void* Handle() const { return FHandle; }

private:
    void* FHandle;
};
