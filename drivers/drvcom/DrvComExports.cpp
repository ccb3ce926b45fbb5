// The exports of the serial driver plug-in.
#include "SerialDriver.h"

#include "IntfDrv.h"
#include "PluginModule.h"

#include <memory>

#define DRVCOM_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef DRVCOM_RESET_REPLIES
// Unless the build defines it as 0, GetFlags reports pfResetReplies.
#define DRVCOM_RESET_REPLIES 1
#endif
#ifndef DRVCOM_ID
#define DRVCOM_ID u"drvcom"
#endif

namespace {

// Handle 0: the template whose settings every new instance copies.
TSerialDriver& DefaultDriver() {
    // Built on first use with default settings; later changes to it are what new instances copy.
    static TSerialDriver driver{TSerialSettings()};
    return driver;
}

std::shared_ptr<TSerialDriver> NewDriver(const TSerialDriver& ADefault) {
    // The copy is taken under the default's lock, so the settings in force at Open are used.
    return std::make_shared<TSerialDriver>(ADefault.Settings());
}

constexpr TPluginModule<TSerialDriver> Module{DefaultDriver, NewDriver};

} // namespace

DRVCOM_EXPORT TPlgHandle Open() {
    return Module.Open();
}

DRVCOM_EXPORT TPlgBool Close(TPlgHandle AHandle) {
    return Module.Close(AHandle);
}

DRVCOM_EXPORT const char16_t* GetDescription(TPlgHandle) {
    return u"Serial port (COM) driver";
}

DRVCOM_EXPORT TPlgBool GetFlags(TPlgHandle, uint32_t* AParam) {
    // A null out-pointer fails without writing anything.
    if (!AParam)
        return 0;
    *AParam = pkDriver | pfExclusiveAccess | (DRVCOM_RESET_REPLIES ? pfResetReplies : 0);
    return 1;
}

DRVCOM_EXPORT const char16_t* GetID(TPlgHandle) {
    return DRVCOM_ID;
}

DRVCOM_EXPORT uint32_t GetIntfVersion(TPlgHandle) {
    return PX_PLUGIN_INTF_VERSION;
}

DRVCOM_EXPORT uint64_t PropGet(TPlgHandle AHandle, uint32_t APropCode) {
    return Module.With<uint64_t>(
        AHandle, 0,
        [&](TSerialDriver& d) -> uint64_t {
            // Property codes other than the two below read as 0.
            switch (APropCode) {
            case dpResetDelay:
                return d.ResetDelay();
            case dpQuietTime:
                // Reads 0 while the port is closed.
                return d.QuietTime();
            default:
                return 0;
            }
        },
        true);
}

DRVCOM_EXPORT TPlgBool PropSet(TPlgHandle, uint32_t, uint64_t) {
    // Always refuses, whatever the handle, code or value.
    return 0; // no settable properties
}

DRVCOM_EXPORT TPlgBool PropLoad(TPlgHandle AHandle, const char* AXmlPropsUTF8) {
    return Module.PropLoad(AHandle, AXmlPropsUTF8);
}

DRVCOM_EXPORT TPlgBool PropSave(TPlgHandle AHandle, const char** AXmlPropsUTF8) {
    return Module.PropSave(AHandle, AXmlPropsUTF8);
}

// The configurator edits the settings in its own dialog.
DRVCOM_EXPORT TPlgBool PropConfig(TPlgHandle, uint64_t) {
    // Always returns 0 for any handle.
    return 0;
}

DRVCOM_EXPORT TPlgBool SetCallbackTarget(TPlgHandle AHandle, uint64_t ATarget) {
    return Module.SetCallbackTarget(AHandle, ATarget);
}

DRVCOM_EXPORT TPlgBool SetLogCallback(TPlgHandle AHandle, TLogCallback AValue) {
    return Module.SetLogCallback(AHandle, AValue);
}

// Nothing here takes long enough to report progress.
DRVCOM_EXPORT TPlgBool SetProgressCallback(TPlgHandle AHandle, TProgressCallback) {
    // The callback is discarded; only the handle lookup decides the result.
    return Module.With<TPlgBool>(AHandle, 0, [](TSerialDriver&) { return true; });
}

DRVCOM_EXPORT TPlgBool Connect(TPlgHandle AHandle) {
    return Module.With<TPlgBool>(AHandle, 0, [](TSerialDriver& d) { return d.Connect(); });
}

DRVCOM_EXPORT TPlgBool Disconnect(TPlgHandle AHandle) {
    return Module.With<TPlgBool>(AHandle, 0, [](TSerialDriver& d) { return d.Disconnect(); });
}

DRVCOM_EXPORT TPlgBool GetConnectionStatus(TPlgHandle AHandle) {
    return Module.With<TPlgBool>(AHandle, 0, [](TSerialDriver& d) { return d.Connected(); });
}

DRVCOM_EXPORT const char16_t* GetConnectionDescription(TPlgHandle AHandle) {
    return Module.With<const char16_t*>(AHandle, u"",
                                        [](TSerialDriver& d) { return ReturnPluginText(d.Description()); });
}

DRVCOM_EXPORT TPlgBool DataSend(TPlgHandle AHandle, const uint8_t* AData, int32_t ACount) {
    // Null data or a count of zero or less makes the driver return false.
    return Module.With<TPlgBool>(AHandle, 0, [&](TSerialDriver& d) { return d.DataSend(AData, ACount); });
}

DRVCOM_EXPORT TPlgBool DataReceive(TPlgHandle AHandle, const uint8_t** AData, int32_t* ACount) {
    // Null out-pointers are refused before the handle is looked up.
    if (!AData || !ACount)
        return 0;
    return Module.With<TPlgBool>(AHandle, 0,
                                 [&](TSerialDriver& d) { return d.DataReceive(*AData, *ACount); });
}
