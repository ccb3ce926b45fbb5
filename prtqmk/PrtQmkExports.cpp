// The exports of the protocol plug-in. Every export checks its handle and catches every
// failure inside; a bad handle or a failure gives false, 0 or an empty text.
#include "Config.h"
#include "PrtQmkModule.h"

#include "IntfPrt.h"

#include <mutex>

// Gives each export C linkage, so its symbol name is unmangled, and default visibility, so the
// host can find it in the shared library even when the build hides symbols by default.
#define PRTQMK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr const char16_t* kDescription = u"Quenmark";
// Fixed identifier handed out by GetID. Like kDescription it is a string literal, so the returned
// pointer stays valid for as long as the library is loaded.
constexpr const char16_t* kPluginID = u"_58A8584F_D66C_45BE_91B6_CFB185C53EA4_";

std::mutex gLocalizationLock; // guards gLocalizationText
std::string gLocalizationText;

} // namespace

// --- common exports

PRTQMK_EXPORT TPlgHandle Open() {
    // ProtocolModule is built in PrtQmkModule.h from DefaultProtocol, NewProtocol and
    // ProtocolOpened, so opening and closing instances is left wholly to it.
    return ProtocolModule.Open();
}

PRTQMK_EXPORT TPlgBool Close(TPlgHandle AHandle) {
    return ProtocolModule.Close(AHandle);
}

// The handle is ignored: the description, flags, ID and interface version are the same for every
// instance and for handle 0.
PRTQMK_EXPORT const char16_t* GetDescription(TPlgHandle) {
    return kDescription;
}

PRTQMK_EXPORT TPlgBool GetFlags(TPlgHandle, uint32_t* AParam) {
    // Only the output pointer is checked. On success it gets the protocol kind combined with the
    // flag for a configuration dialog, which PropConfig serves.
    if (!AParam)
        return 0;
    *AParam = pkProtocol | pfHasConfigDialog;
    return 1;
}

PRTQMK_EXPORT const char16_t* GetID(TPlgHandle) {
    return kPluginID;
}

PRTQMK_EXPORT uint32_t GetIntfVersion(TPlgHandle) {
    return PX_PLUGIN_INTF_VERSION;
}

PRTQMK_EXPORT TPlgBool LocalizationLoad(TPlgHandle AHandle, const char* AXmlConfigUTF8) {
    // Localization is module-wide, so only handle 0 is accepted; an instance handle is rejected
    // before the text is touched.
    if (AHandle != 0 || !AXmlConfigUTF8)
        return 0;
    // The guard turns anything thrown while loading into the 0 given here, so no exception crosses
    // into the host.
    return PluginGuard<TPlgBool>(0, [&] { return Messages().LocalizationLoad(AXmlConfigUTF8); });
}

PRTQMK_EXPORT TPlgBool LocalizationSave(TPlgHandle AHandle, const char** AXmlConfigUTF8) {
    if (AHandle != 0 || !AXmlConfigUTF8)
        return 0;
    // The saved text is kept in gLocalizationText so the pointer written to AXmlConfigUTF8
    // outlives this call. It stays valid until the next LocalizationSave replaces the string.
    return PluginGuard<TPlgBool>(0, [&] {
        std::lock_guard<std::mutex> guard(gLocalizationLock);
        gLocalizationText = Messages().LocalizationSave();
        *AXmlConfigUTF8 = gLocalizationText.c_str();
        return true;
    });
}

PRTQMK_EXPORT TPlgBool SetCallbackTarget(TPlgHandle AHandle, uint64_t ATarget) {
    return ProtocolModule.SetCallbackTarget(AHandle, ATarget);
}

PRTQMK_EXPORT TPlgBool SetLogCallback(TPlgHandle AHandle, TLogCallback AValue) {
    return ProtocolModule.SetLogCallback(AHandle, AValue);
}

PRTQMK_EXPORT TPlgBool SetProgressCallback(TPlgHandle AHandle, TProgressCallback AValue) {
    // With passes the instance for AHandle to the lambda, or returns the 0 fallback. Setting the
    // callback has no result of its own, so reaching it counts as success.
    return ProtocolModule.With<TPlgBool>(AHandle, 0, [&](TProtocol& p) {
        p.SetProgressCallback(AValue);
        return true;
    });
}

// --- settings (handle 0 allowed)

PRTQMK_EXPORT uint64_t PropGet(TPlgHandle AHandle, uint32_t APropCode) {
    // The trailing true is the flag this section relies on to admit handle 0. A property whose
    // value is 0 reads the same as a failed call.
    return ProtocolModule.With<uint64_t>(
        AHandle, 0, [&](TProtocol& p) { return p.PropGet(APropCode); }, true);
}

PRTQMK_EXPORT TPlgBool PropSet(TPlgHandle AHandle, uint32_t APropCode, uint64_t APropValue) {
    return ProtocolModule.With<TPlgBool>(
        AHandle, 0, [&](TProtocol& p) { return p.PropSet(APropCode, APropValue); }, true);
}

PRTQMK_EXPORT TPlgBool PropLoad(TPlgHandle AHandle, const char* AXmlPropsUTF8) {
    return ProtocolModule.PropLoad(AHandle, AXmlPropsUTF8);
}

PRTQMK_EXPORT TPlgBool PropSave(TPlgHandle AHandle, const char** AXmlPropsUTF8) {
    return ProtocolModule.PropSave(AHandle, AXmlPropsUTF8);
}

PRTQMK_EXPORT TPlgBool PropConfig(TPlgHandle AHandle, uint64_t AAppHandle) {
    return ProtocolModule.With<TPlgBool>(
        AHandle, 0,
        [&](TProtocol& p) {
            // The dialog edits a copy. Only a confirmed dialog writes it back with SetSettings, so
            // cancelling leaves the instance's settings untouched.
            TSettings settings = p.Settings();
            if (!ShowConfigDialog(settings, AAppHandle))
                return false;
            p.SetSettings(settings);
            return true;
        },
        true);
}

// --- driver

PRTQMK_EXPORT TPlgBool SetDriver(TPlgHandle AHandle, const char16_t* APath) {
    return ProtocolModule.With<TPlgBool>(AHandle, 0,
                                         [&](TProtocol& p) { return p.SetDriver(FromPluginText(APath)); });
}

// Any nonzero AReopen counts as true, not just 1.
PRTQMK_EXPORT TPlgBool OpenDriver(TPlgHandle AHandle, TPlgBoolArg AReopen) {
    return ProtocolModule.With<TPlgBool>(AHandle, 0,
                                         [&](TProtocol& p) { return p.OpenDriver(AReopen != 0); });
}

PRTQMK_EXPORT const char16_t* DriverID(TPlgHandle AHandle) {
    // On a bad handle the empty literal is returned; it has static storage, so even a failed call
    // hands the host a readable string.
    return ProtocolModule.With<const char16_t*>(AHandle, u"",
                                                [](TProtocol& p) { return ReturnPluginText(p.DriverID()); });
}

PRTQMK_EXPORT TPlgBool DriverPropLoad(TPlgHandle AHandle, const char* AXmlPropsUTF8) {
    if (!AXmlPropsUTF8)
        return 0;
    return ProtocolModule.With<TPlgBool>(AHandle, 0,
                                         [&](TProtocol& p) { return p.DriverPropLoad(AXmlPropsUTF8); });
}

PRTQMK_EXPORT TPlgBool DriverPropSave(TPlgHandle AHandle, const char** AXmlPropsUTF8) {
    // The output pointer is checked up front because the lambda writes through it.
    if (!AXmlPropsUTF8)
        return 0;
    return ProtocolModule.With<TPlgBool>(AHandle, 0, [&](TProtocol& p) {
        const std::string* text = nullptr;
        // text is filled by DriverPropSave and read only when that call reports success. On
        // failure *AXmlPropsUTF8 keeps whatever the caller put there.
        const bool saved = p.DriverPropSave(text);
        if (saved)
            *AXmlPropsUTF8 = text->c_str();
        return saved;
    });
}

PRTQMK_EXPORT TPlgBool DriverPropConfig(TPlgHandle AHandle, uint64_t AAppHandle) {
    return ProtocolModule.With<TPlgBool>(AHandle, 0,
                                         [&](TProtocol& p) { return p.DriverPropConfig(AAppHandle); });
}

// --- connection

PRTQMK_EXPORT TPlgBool Connect(TPlgHandle AHandle) {
    return ProtocolModule.With<TPlgBool>(AHandle, 0, [](TProtocol& p) { return p.Connect(); });
}

PRTQMK_EXPORT TPlgBool Disconnect(TPlgHandle AHandle) {
    return ProtocolModule.With<TPlgBool>(AHandle, 0, [](TProtocol& p) { return p.Disconnect(); });
}

PRTQMK_EXPORT TPlgBool GetConnectionStatus(TPlgHandle AHandle) {
    // An unknown handle and a disconnected instance both give 0, so 0 alone does not tell them
    // apart.
    return ProtocolModule.With<TPlgBool>(AHandle, 0, [](TProtocol& p) { return p.GetConnectionStatus(); });
}

PRTQMK_EXPORT const char16_t* GetConnectionDescription(TPlgHandle AHandle) {
    return ProtocolModule.With<const char16_t*>(
        AHandle, u"", [](TProtocol& p) { return ReturnPluginText(p.GetConnectionDescription()); });
}

// --- wire operations

PRTQMK_EXPORT TPlgBool Info(TPlgHandle AHandle, int32_t ASubsystem, const uint8_t** AInfo, uint32_t* ACount) {
    // Both result pointers are dereferenced inside the lambda to bind the references that Info
    // fills, so they must be checked before With runs.
    if (!AInfo || !ACount)
        return 0;
    return ProtocolModule.With<TPlgBool>(AHandle, 0,
                                         [&](TProtocol& p) { return p.Info(ASubsystem, *AInfo, *ACount); });
}

// AData and ACount reach the instance exactly as given; this layer checks neither the buffer nor a
// negative count.
PRTQMK_EXPORT TPlgBool DataRead(TPlgHandle AHandle, int32_t ASubsystem, uint32_t AAddress, uint8_t* AData,
                                int32_t ACount) {
    return ProtocolModule.With<TPlgBool>(
        AHandle, 0, [&](TProtocol& p) { return p.DataRead(ASubsystem, AAddress, AData, ACount); });
}

PRTQMK_EXPORT TPlgBool DataWrite(TPlgHandle AHandle, int32_t ASubsystem, uint32_t AAddress,
                                 const uint8_t* AData, int32_t ACount, TPlgBoolArg ACheckReply) {
    return ProtocolModule.With<TPlgBool>(AHandle, 0, [&](TProtocol& p) {
        // ACheckReply is reduced to a bool by != 0, so any nonzero value turns the reply check on.
        return p.DataWrite(ASubsystem, AAddress, AData, ACount, ACheckReply != 0);
    });
}

PRTQMK_EXPORT TPlgBool Upload(TPlgHandle AHandle, int32_t ASubsystem, uint32_t AAddress, uint8_t* AData,
                              int32_t ACount) {
    return ProtocolModule.With<TPlgBool>(
        AHandle, 0, [&](TProtocol& p) { return p.Upload(ASubsystem, AAddress, AData, ACount); });
}

PRTQMK_EXPORT TPlgBool Download(TPlgHandle AHandle, int32_t ASubsystem, uint32_t AAddress,
                                const uint8_t* AData, int32_t ACount) {
    return ProtocolModule.With<TPlgBool>(
        AHandle, 0, [&](TProtocol& p) { return p.Download(ASubsystem, AAddress, AData, ACount); });
}

PRTQMK_EXPORT TPlgBool Login(TPlgHandle AHandle, int32_t ASubsystem, const char* AUsername,
                             const char* APassword) {
    // Username and password are passed on as raw pointers, with no null check at this layer.
    return ProtocolModule.With<TPlgBool>(
        AHandle, 0, [&](TProtocol& p) { return p.Login(ASubsystem, AUsername, APassword); });
}

PRTQMK_EXPORT TPlgBool Reset(TPlgHandle AHandle, int32_t ASubsystem) {
    return ProtocolModule.With<TPlgBool>(AHandle, 0, [&](TProtocol& p) { return p.Reset(ASubsystem); });
}

PRTQMK_EXPORT TPlgBool BootMode(TPlgHandle AHandle, int32_t ASubsystem) {
    return ProtocolModule.With<TPlgBool>(AHandle, 0, [&](TProtocol& p) { return p.BootMode(ASubsystem); });
}

PRTQMK_EXPORT TPlgBool Terminal(TPlgHandle AHandle, int32_t ASubsystem, TPlgBoolArg ARawMode,
                                const uint8_t* AInput, uint32_t AInputCount, const uint8_t** AOutput,
                                uint32_t* AOutputCount) {
    // Only the output pointers are checked here. AInput is passed on unchecked, and its handling,
    // like the meaning of ARawMode, is left to Terminal.
    if (!AOutput || !AOutputCount)
        return 0;
    return ProtocolModule.With<TPlgBool>(AHandle, 0, [&](TProtocol& p) {
        return p.Terminal(ASubsystem, ARawMode != 0, AInput, AInputCount, *AOutput, *AOutputCount);
    });
}
