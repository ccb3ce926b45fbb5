#pragma once
// A driver plug-in (byte transport): the common plug-in exports plus the six transfer
// exports. Used by the runtime's driver list and by the protocol plug-in.
#include "IntfDrv.h"
#include "Plugin.h"

#include <atomic>

class TPluginDriver : public TPlugin {
public:
    explicit TPluginDriver(std::string APath);
    ~TPluginDriver() override;

    void LoadModule() override;
    void UnloadModule() override;

    // Connects and then takes the driver's reset delay, whatever the connect result.
    bool Connect(TPlgHandle AHandle);
    bool ConnectionStatus(TPlgHandle AHandle);
    // Copied at once; UTF-8.
    std::string ConnectionDescription(TPlgHandle AHandle);
    bool DataSend(TPlgHandle AHandle, const uint8_t* AData, int32_t ACount);
    // ACount: wanted count on entry (0: whatever is pending), delivered count on return.
    // AData points into the driver's buffer until the next call on the instance.
    bool DataReceive(TPlgHandle AHandle, const uint8_t*& AData, int32_t& ACount);
    bool Disconnect(TPlgHandle AHandle);

    bool ExclusiveAccess() const { return FExclusiveAccess; }
    int32_t ResetDelay() const { return FResetDelay; }
    bool ResetReplies() const { return FResetReplies; }

private:
    void ClearDriverFunctions();

    bool FExclusiveAccess = true;
    TDrvConnect FFuncConnect = nullptr;
    TDrvGetConnectionDescription FFuncGetConnectionDescription = nullptr;
    TDrvGetConnectionStatus FFuncGetConnectionStatus = nullptr;
    TDrvDataSend FFuncDataSend = nullptr;
    TDrvDataReceive FFuncDataReceive = nullptr;
    TDrvDisconnect FFuncDisconnect = nullptr;
    // Written by the transfer thread, read by any.
    std::atomic<int32_t> FResetDelay = 2;
    bool FResetReplies = false;
};
