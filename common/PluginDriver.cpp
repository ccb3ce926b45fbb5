/*
 * A transport plug-in built on TPlugin. After the common load, it binds its six transfer exports
 * only when the library reports the driver kind, takes two behaviour flags from the plug-in flags,
 * and only then marks itself loaded. Each transfer call refuses handle 0 or a missing export.
 * Connect also refreshes the reset delay that other threads read.
 */
#include "PluginDriver.h"

TPluginDriver::TPluginDriver(std::string APath) : TPlugin(std::move(APath)) {}

TPluginDriver::~TPluginDriver() {
    // Only the driver pointers are cleared here. The base destructor then runs
    // TPlugin::UnloadModule to unmap the library.
    ClearDriverFunctions();
}

void TPluginDriver::LoadModule() {
    TPlugin::LoadModule();
    // A library of another kind keeps FLoaded false and has no transfer exports bound, though its
    // common exports stay bound.
    if (!IsKind(pkDriver))
        return;
    Bind(FFuncConnect, "Connect");
    Bind(FFuncGetConnectionDescription, "GetConnectionDescription");
    Bind(FFuncGetConnectionStatus, "GetConnectionStatus");
    Bind(FFuncDataSend, "DataSend");
    Bind(FFuncDataReceive, "DataReceive");
    Bind(FFuncDisconnect, "Disconnect");
    FExclusiveAccess = (Flags() & pfExclusiveAccess) != 0;
    FResetReplies = (Flags() & pfResetReplies) != 0;
    SetLoaded(true);
}

void TPluginDriver::UnloadModule() {
    // The driver pointers are cleared before the base unmaps the library, so none of them outlives
    // the mapping.
    ClearDriverFunctions();
    TPlugin::UnloadModule();
}

void TPluginDriver::ClearDriverFunctions() {
    FFuncConnect = nullptr;
    FFuncGetConnectionDescription = nullptr;
    FFuncGetConnectionStatus = nullptr;
    FFuncDataSend = nullptr;
    FFuncDataReceive = nullptr;
    FFuncDisconnect = nullptr;
}

bool TPluginDriver::Connect(TPlgHandle AHandle) {
    if (AHandle == 0 || !FFuncConnect)
        return false;
    const bool connected = FFuncConnect(AHandle);
    // The delay is read even after a failed connect. The 64-bit property is narrowed to int32_t,
    // so a value above 2147483647 does not keep its meaning.
    FResetDelay = static_cast<int32_t>(PropGet(AHandle, dpResetDelay));
    return connected;
}

bool TPluginDriver::ConnectionStatus(TPlgHandle AHandle) {
    return AHandle != 0 && FFuncGetConnectionStatus && FFuncGetConnectionStatus(AHandle);
}

std::string TPluginDriver::ConnectionDescription(TPlgHandle AHandle) {
    if (AHandle == 0 || !FFuncGetConnectionDescription)
        return {};
    return FromPluginText(FFuncGetConnectionDescription(AHandle));
}

bool TPluginDriver::DataSend(TPlgHandle AHandle, const uint8_t* AData, int32_t ACount) {
    // A null buffer or a count of 0 or less is refused without calling the driver.
    return AHandle != 0 && FFuncDataSend && AData && ACount > 0 && FFuncDataSend(AHandle, AData, ACount);
}

bool TPluginDriver::DataReceive(TPlgHandle AHandle, const uint8_t*& AData, int32_t& ACount) {
    // A negative wanted count is refused. On any failure AData and ACount keep their entry values,
    // because results are staged in locals first.
    if (AHandle == 0 || !FFuncDataReceive || ACount < 0)
        return false;
    const uint8_t* data = nullptr;
    int32_t count = ACount;
    if (!FFuncDataReceive(AHandle, &data, &count))
        return false;
    // A negative count, or bytes claimed without a buffer, is a broken driver.
    if (count < 0 || (count > 0 && !data))
        return false;
    // For example, an entry ACount of 0 with the driver reporting 16 bytes at a non-null buffer
    // leaves ACount at 16 and AData at that buffer.
    AData = data;
    ACount = count;
    return true;
}

bool TPluginDriver::Disconnect(TPlgHandle AHandle) {
    return AHandle != 0 && FFuncDisconnect && FFuncDisconnect(AHandle);
}
