#pragma once
// A shared library loaded by path (RTLD_NOW | RTLD_LOCAL) and unloaded when the
// object ends; the loader's error text is kept for the user.
#include <string>

class TSharedLibrary {
public:
    TSharedLibrary() = default;
    explicit TSharedLibrary(const std::string& APath) { Load(APath); }
    ~TSharedLibrary() { Unload(); }
    TSharedLibrary(TSharedLibrary&& AOther) noexcept;
    TSharedLibrary& operator=(TSharedLibrary&& AOther) noexcept;
    TSharedLibrary(const TSharedLibrary&) = delete;
    TSharedLibrary& operator=(const TSharedLibrary&) = delete;

    // Unloads what was loaded, then loads APath; false with Error() set on failure.
    bool Load(const std::string& APath);
    void Unload();
    bool Loaded() const { return FHandle != nullptr; }
    void* Handle() const { return FHandle; }
    const std::string& Path() const { return FPath; }
    // The loader's text of the last failed Load or Symbol call.
    const std::string& Error() const { return FError; }

    // Address of an export, null (with Error() set) when missing or nothing is loaded.
    void* Symbol(const char* AName);
    template <typename F> F* Function(const char* AName) { return reinterpret_cast<F*>(Symbol(AName)); }

private:
    void* FHandle = nullptr;
    std::string FPath;
    std::string FError;
};
