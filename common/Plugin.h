#pragma once
// One loaded plug-in library: loads it by path, binds its common exports by name, reads
// its identity and offers every export as a method that tolerates a missing export.
#include "IntfPlugin.h"
#include "SharedLibrary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Wide texts of the plug-in interface (UTF-16) to and from UTF-8; null gives "".
std::string FromPluginText(const char16_t* AText);
std::u16string ToPluginText(std::string_view AText);

class TPlugin {
public:
    explicit TPlugin(std::string APath);
    virtual ~TPlugin();
    TPlugin(const TPlugin&) = delete;
    TPlugin& operator=(const TPlugin&) = delete;

    // Virtual constructor: creates a plug-in of class T for the path and loads its library.
    template <class T> static std::unique_ptr<T> Create(const std::string& APath) {
        auto plugin = std::make_unique<T>(APath);
        plugin->LoadModule();
        return plugin;
    }

    virtual void LoadModule();
    virtual void UnloadModule();

    // Library loaded and of the kind the class expects.
    bool Loaded() const { return FLoaded; }
    const std::string& Description() const { return FDescription; }
    const std::string& PluginID() const { return FID; }
    const std::string& Path() const { return FPath; }
    void* Module() const { return FModule.Handle(); }
    // The loader's text when the library could not be loaded.
    const std::string& LoadError() const { return FModule.Error(); }
    bool HasProps() const { return FHasProps; }
    uint32_t IntfVersion() const { return FIntfVersion; }
    uint32_t Flags() const { return FFlags; }
    uint32_t Kind() const { return FFlags & PX_PLUGIN_KIND_MASK; }

    // Opens an instance into AHandle, which must be 0 on entry.
    virtual bool Open(TPlgHandle& AHandle);
    virtual bool Close(TPlgHandle AHandle);
    virtual bool SetCallbackTarget(TPlgHandle AHandle, uint64_t ATarget);
    virtual bool SetLogCallback(TPlgHandle AHandle, TLogCallback ALogCallback);
    virtual bool SetProgressCallback(TPlgHandle AHandle, TProgressCallback AProgressCallback);
    virtual bool Test(TPlgHandle AHandle, const std::string& AFileName);

    // Settings calls accept handle 0 (the plug-in's global default instance). XML texts
    // are UTF-8 on both sides.
    virtual uint64_t PropGet(TPlgHandle AHandle, uint32_t APropCode);
    virtual bool PropSet(TPlgHandle AHandle, uint32_t APropCode, uint64_t APropValue);
    virtual bool PropConfig(TPlgHandle AHandle, uint64_t AAppHandle);
    virtual bool PropLoad(TPlgHandle AHandle, const std::string& AXmlProps);
    virtual bool PropSave(TPlgHandle AHandle, std::string& AXmlProps);
    virtual bool LocalizationLoad(const std::string& AXmlConfig);
    virtual bool LocalizationSave(std::string& AXmlProps);

protected:
    // Address of an export of the loaded library, null when missing or nothing is loaded.
    void* Symbol(const char* AName) const;
    template <class F> void Bind(F& AFunc, const char* AName) const {
        AFunc = reinterpret_cast<F>(Symbol(AName));
    }
    // True when a library is loaded and reports the given kind.
    bool IsKind(uint32_t AKind) const { return FModule.Loaded() && Kind() == AKind; }
    void SetLoaded(bool ALoaded) { FLoaded = ALoaded; }

private:
    void BindCommon();
    void ReadIdentity();

    std::string FDescription;
    uint32_t FFlags = 0;
    TPlgOpen FFuncOpen = nullptr;
    TPlgClose FFuncClose = nullptr;
    TPlgGetDescription FFuncGetDescription = nullptr;
    TPlgGetFlags FFuncGetFlags = nullptr;
    TPlgGetID FFuncGetID = nullptr;
    TPlgGetIntfVersion FFuncGetIntfVersion = nullptr;
    TPlgLocalizationLoad FFuncLocalizationLoad = nullptr;
    TPlgLocalizationSave FFuncLocalizationSave = nullptr;
    TPlgPropGet FFuncPropGet = nullptr;
    TPlgPropLoad FFuncPropLoad = nullptr;
    TPlgPropSave FFuncPropSave = nullptr;
    TPlgPropSet FFuncPropSet = nullptr;
    TPlgPropConfig FFuncPropConfig = nullptr;
    TPlgSetCallbackTarget FFuncSetCallbackTarget = nullptr;
    TPlgSetLogCallback FFuncSetLogCallback = nullptr;
    TPlgSetProgressCallback FFuncSetProgressCallback = nullptr;
    TPlgTest FFuncTest = nullptr;
    bool FHasProps = false;
    std::string FID;
    uint32_t FIntfVersion = 0;
    bool FLoaded = false;
    mutable TSharedLibrary FModule;
    std::string FPath;
};
