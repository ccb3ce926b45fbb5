#pragma once
// A protocol plug-in (framing and target access through a driver): the common plug-in
// exports plus the protocol exports. Every protocol call needs an instance handle; with
// handle 0 or a missing export a call answers false or an empty text without calling.
#include "IntfPrt.h"
#include "Plugin.h"

#include <cstdint>
#include <string>
#include <vector>

class TPluginProtocol : public TPlugin {
public:
    explicit TPluginProtocol(std::string APath);
    ~TPluginProtocol() override;

    void LoadModule() override;
    void UnloadModule() override;

    bool BootMode(TPlgHandle AHandle, int32_t ASubsystem);
    bool Connect(TPlgHandle AHandle);
    bool ConnectionStatus(TPlgHandle AHandle);
    // Copied at once; UTF-8.
    std::string ConnectionDescription(TPlgHandle AHandle);
    std::string DriverID(TPlgHandle AHandle);
    bool DataRead(TPlgHandle AHandle, int32_t ASubsystem, uint32_t AAddress, uint8_t* AData, int32_t ACount);
    bool DataWrite(TPlgHandle AHandle, int32_t ASubsystem, uint32_t AAddress, const uint8_t* AData,
                   int32_t ACount, bool ACheckReply);
    bool Disconnect(TPlgHandle AHandle);
    bool Download(TPlgHandle AHandle, int32_t ASubsystem, uint32_t AAddress, const uint8_t* AData,
                  int32_t ACount);
    bool DriverPropConfig(TPlgHandle AHandle, uint64_t AAppHandle);
    bool DriverPropLoad(TPlgHandle AHandle, const std::string& AXmlProps);
    bool DriverPropSave(TPlgHandle AHandle, std::string& AXmlProps);
    // The target's info block, copied; a true answer with no bytes counts as failure.
    bool Info(TPlgHandle AHandle, int32_t ASubsystem, std::vector<uint8_t>& AInfo);
    // User name and password in the 8-bit code page; not kept anywhere.
    bool Login(TPlgHandle AHandle, int32_t ASubsystem, const std::string& AUsername,
               const std::string& APassword);
    bool OpenDriver(TPlgHandle AHandle, bool AReopen);
    bool Reset(TPlgHandle AHandle, int32_t ASubsystem);
    // Full path of the driver library, UTF-8; empty: no driver.
    bool SetDriver(TPlgHandle AHandle, const std::string& APath);
    // Sends AInput (may be empty) and copies the output collected since the last call.
    bool Terminal(TPlgHandle AHandle, int32_t ASubsystem, bool ARawMode, const std::vector<uint8_t>& AInput,
                  std::vector<uint8_t>& AOutput);
    bool Upload(TPlgHandle AHandle, int32_t ASubsystem, uint32_t AAddress, uint8_t* AData, int32_t ACount);

private:
    void ClearProtocolFunctions();

    TPrtBootMode FFuncBootMode = nullptr;
    TPrtConnect FFuncConnect = nullptr;
    TPrtGetConnectionDescription FFuncGetConnectionDescription = nullptr;
    TPrtGetConnectionStatus FFuncGetConnectionStatus = nullptr;
    TPrtDriverID FFuncDriverID = nullptr;
    TPrtDataRead FFuncDataRead = nullptr;
    TPrtDataWrite FFuncDataWrite = nullptr;
    TPrtDisconnect FFuncDisconnect = nullptr;
    TPrtDownload FFuncDownload = nullptr;
    TPrtDriverPropConfig FFuncDriverPropConfig = nullptr;
    TPrtDriverPropLoad FFuncDriverPropLoad = nullptr;
    TPrtDriverPropSave FFuncDriverPropSave = nullptr;
    TPrtInfo FFuncInfo = nullptr;
    TPrtLogin FFuncLogin = nullptr;
    TPrtOpenDriver FFuncOpenDriver = nullptr;
    TPrtReset FFuncReset = nullptr;
    TPrtSetDriver FFuncSetDriver = nullptr;
    TPrtTerminal FFuncTerminal = nullptr;
    TPrtUpload FFuncUpload = nullptr;
};
