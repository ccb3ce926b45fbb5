/*
 * Wraps a protocol plug-in's exports. Once the common module load confirms the protocol kind, each
 * export is bound to a function pointer, and ClearProtocolFunctions nulls them again on unload and
 * destruction. Every wrapper checks the handle and pointer before calling, and treats a nonzero
 * integer result as true. Paths and returned texts are converted to and from the plug-in's 16-bit
 * form. Byte buffers owned by the plug-in are copied into caller vectors through CopyPluginBytes.
 */
#include "PluginProtocol.h"

namespace {

// Copies a plug-in-owned byte buffer; a null buffer with a count is a failure.
bool CopyPluginBytes(bool AResult, const uint8_t* AData, uint32_t ACount, std::vector<uint8_t>& ATarget) {
    // On failure ATarget is left untouched. A count of 0 with a null pointer succeeds and empties
    // ATarget.
    if (!AResult || (ACount > 0 && !AData))
        return false;
    ATarget.assign(AData, AData + ACount);
    return true;
}

} // namespace

TPluginProtocol::TPluginProtocol(std::string APath) : TPlugin(std::move(APath)) {}

TPluginProtocol::~TPluginProtocol() {
    // This runs before the base destructor, so the pointers are already null by then.
    ClearProtocolFunctions();
}

void TPluginProtocol::LoadModule() {
    TPlugin::LoadModule();
    // For another kind, the protocol pointers stay null and SetLoaded(true) is skipped, so every
    // wrapper answers false or empty without calling.
    if (!IsKind(pkProtocol))
        return;
    Bind(FFuncBootMode, "BootMode");
    Bind(FFuncConnect, "Connect");
    Bind(FFuncGetConnectionDescription, "GetConnectionDescription");
    Bind(FFuncGetConnectionStatus, "GetConnectionStatus");
    Bind(FFuncDriverID, "DriverID");
    Bind(FFuncDataRead, "DataRead");
    Bind(FFuncDataWrite, "DataWrite");
    Bind(FFuncDisconnect, "Disconnect");
    Bind(FFuncDownload, "Download");
    Bind(FFuncDriverPropConfig, "DriverPropConfig");
    Bind(FFuncDriverPropLoad, "DriverPropLoad");
    Bind(FFuncDriverPropSave, "DriverPropSave");
    Bind(FFuncInfo, "Info");
    Bind(FFuncLogin, "Login");
    Bind(FFuncOpenDriver, "OpenDriver");
    Bind(FFuncReset, "Reset");
    Bind(FFuncSetDriver, "SetDriver");
    Bind(FFuncTerminal, "Terminal");
    Bind(FFuncUpload, "Upload");
    SetLoaded(true);
}

void TPluginProtocol::UnloadModule() {
    // The pointers are nulled first, so none is left set while the base class unloads the module.
    ClearProtocolFunctions();
    TPlugin::UnloadModule();
}

void TPluginProtocol::ClearProtocolFunctions() {
    FFuncBootMode = nullptr;
    FFuncConnect = nullptr;
    FFuncGetConnectionDescription = nullptr;
    FFuncGetConnectionStatus = nullptr;
    FFuncDriverID = nullptr;
    FFuncDataRead = nullptr;
    FFuncDataWrite = nullptr;
    FFuncDisconnect = nullptr;
    FFuncDownload = nullptr;
    FFuncDriverPropConfig = nullptr;
    FFuncDriverPropLoad = nullptr;
    FFuncDriverPropSave = nullptr;
    FFuncInfo = nullptr;
    FFuncLogin = nullptr;
    FFuncOpenDriver = nullptr;
    FFuncReset = nullptr;
    FFuncSetDriver = nullptr;
    FFuncTerminal = nullptr;
    FFuncUpload = nullptr;
}

bool TPluginProtocol::BootMode(TPlgHandle AHandle, int32_t ASubsystem) {
    // Short-circuit order prevents the call when the handle is 0 or the pointer is null. Any
    // nonzero result counts as success, not just 1.
    return AHandle != 0 && FFuncBootMode && FFuncBootMode(AHandle, ASubsystem) != 0;
}

bool TPluginProtocol::Connect(TPlgHandle AHandle) {
    return AHandle != 0 && FFuncConnect && FFuncConnect(AHandle) != 0;
}

bool TPluginProtocol::ConnectionStatus(TPlgHandle AHandle) {
    return AHandle != 0 && FFuncGetConnectionStatus && FFuncGetConnectionStatus(AHandle) != 0;
}

std::string TPluginProtocol::ConnectionDescription(TPlgHandle AHandle) {
    if (AHandle == 0 || !FFuncGetConnectionDescription)
        return {};
    return FromPluginText(FFuncGetConnectionDescription(AHandle));
}

std::string TPluginProtocol::DriverID(TPlgHandle AHandle) {
    if (AHandle == 0 || !FFuncDriverID)
        return {};
    return FromPluginText(FFuncDriverID(AHandle));
}

bool TPluginProtocol::DataRead(TPlgHandle AHandle, int32_t ASubsystem, uint32_t AAddress, uint8_t* AData,
                               int32_t ACount) {
    // AData must be non-null even for a count of 0. A negative count is refused before it reaches
    // the plug-in.
    if (AHandle == 0 || !FFuncDataRead || !AData || ACount < 0)
        return false;
    return FFuncDataRead(AHandle, ASubsystem, AAddress, AData, ACount) != 0;
}

bool TPluginProtocol::DataWrite(TPlgHandle AHandle, int32_t ASubsystem, uint32_t AAddress,
                                const uint8_t* AData, int32_t ACount, bool ACheckReply) {
    if (AHandle == 0 || !FFuncDataWrite || !AData || ACount < 0)
        return false;
    // Booleans cross the boundary as the integers 0 or 1.
    return FFuncDataWrite(AHandle, ASubsystem, AAddress, AData, ACount, ACheckReply ? 1 : 0) != 0;
}

bool TPluginProtocol::Disconnect(TPlgHandle AHandle) {
    return AHandle != 0 && FFuncDisconnect && FFuncDisconnect(AHandle) != 0;
}

bool TPluginProtocol::Download(TPlgHandle AHandle, int32_t ASubsystem, uint32_t AAddress,
                               const uint8_t* AData, int32_t ACount) {
    if (AHandle == 0 || !FFuncDownload || !AData || ACount < 0)
        return false;
    return FFuncDownload(AHandle, ASubsystem, AAddress, AData, ACount) != 0;
}

bool TPluginProtocol::DriverPropConfig(TPlgHandle AHandle, uint64_t AAppHandle) {
    return AHandle != 0 && FFuncDriverPropConfig && FFuncDriverPropConfig(AHandle, AAppHandle) != 0;
}

bool TPluginProtocol::DriverPropLoad(TPlgHandle AHandle, const std::string& AXmlProps) {
    return AHandle != 0 && FFuncDriverPropLoad && FFuncDriverPropLoad(AHandle, AXmlProps.c_str()) != 0;
}

bool TPluginProtocol::DriverPropSave(TPlgHandle AHandle, std::string& AXmlProps) {
    if (AHandle == 0 || !FFuncDriverPropSave)
        return false;
    const char* xml = nullptr;
    // Either a zero result or a null text counts as failure, and AXmlProps is left unchanged.
    if (FFuncDriverPropSave(AHandle, &xml) == 0 || !xml)
        return false;
    AXmlProps = xml;
    return true;
}

bool TPluginProtocol::Info(TPlgHandle AHandle, int32_t ASubsystem, std::vector<uint8_t>& AInfo) {
    if (AHandle == 0 || !FFuncInfo)
        return false;
    const uint8_t* info = nullptr;
    uint32_t count = 0;
    const bool result = FFuncInfo(AHandle, ASubsystem, &info, &count) != 0;
    // The count is checked first, so a true answer with zero bytes fails even though
    // CopyPluginBytes would accept it.
    return count > 0 && CopyPluginBytes(result, info, count, AInfo);
}

bool TPluginProtocol::Login(TPlgHandle AHandle, int32_t ASubsystem, const std::string& AUsername,
                            const std::string& APassword) {
    if (AHandle == 0 || !FFuncLogin)
        return false;
    // The user name and password are passed as raw 8-bit strings without conversion, unlike the
    // path in SetDriver.
    return FFuncLogin(AHandle, ASubsystem, AUsername.c_str(), APassword.c_str()) != 0;
}

bool TPluginProtocol::OpenDriver(TPlgHandle AHandle, bool AReopen) {
    return AHandle != 0 && FFuncOpenDriver && FFuncOpenDriver(AHandle, AReopen ? 1 : 0) != 0;
}

bool TPluginProtocol::Reset(TPlgHandle AHandle, int32_t ASubsystem) {
    return AHandle != 0 && FFuncReset && FFuncReset(AHandle, ASubsystem) != 0;
}

bool TPluginProtocol::SetDriver(TPlgHandle AHandle, const std::string& APath) {
    if (AHandle == 0 || !FFuncSetDriver)
        return false;
    // The converted path only lives until the call returns.
    const std::u16string path = ToPluginText(APath);
    return FFuncSetDriver(AHandle, path.c_str()) != 0;
}

bool TPluginProtocol::Terminal(TPlgHandle AHandle, int32_t ASubsystem, bool ARawMode,
                               const std::vector<uint8_t>& AInput, std::vector<uint8_t>& AOutput) {
    if (AHandle == 0 || !FFuncTerminal)
        return false;
    const uint8_t* output = nullptr;
    uint32_t count = 0;
    // An empty AInput passes data() together with a size of 0.
    const bool result = FFuncTerminal(AHandle, ASubsystem, ARawMode ? 1 : 0, AInput.data(),
                                      static_cast<uint32_t>(AInput.size()), &output, &count) != 0;
    // Unlike Info, a true answer with no output bytes succeeds and empties AOutput.
    return CopyPluginBytes(result, output, count, AOutput);
}

bool TPluginProtocol::Upload(TPlgHandle AHandle, int32_t ASubsystem, uint32_t AAddress, uint8_t* AData,
                             int32_t ACount) {
    // The same checks as DataRead apply: a non-null buffer and a count that is not negative.
    if (AHandle == 0 || !FFuncUpload || !AData || ACount < 0)
        return false;
    return FFuncUpload(AHandle, ASubsystem, AAddress, AData, ACount) != 0;
}
