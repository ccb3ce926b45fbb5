/*
 * Manages a protocol instance's settings, its driver plug-in and its connection. Settings are
 * copied in and out under FSettingsLock. The driver pointer and its instance handle are read as a
 * pair through DriverRef under FDriverLock, so each call works on a snapshot while SetDriver may
 * replace the driver. Connect opens a driver handle on demand, wires up log forwarding and
 * reapplies stored driver properties, then sets the base address the wire operations add.
 */
#include "Protocol.h"

#include "FormatText.h"
#include "PrtQmkModule.h"

#include "IntfPrt.h"

namespace {

// Driver log lines reach the host through the protocol instance that owns the driver.
void ForwardDriverLog(uint64_t ATarget, TLogType ACode, const char16_t* AText) {
    // ATarget is the value this instance gave the driver as callback target (its FHandle); a line
    // whose target is no longer found is dropped.
    if (const auto protocol = FindProtocol(ATarget))
        protocol->LogMessage(ACode, FromPluginText(AText));
}

} // namespace

// The default instance ignores ASettings.
TProtocol::TProtocol(bool ADefault, const TSettings& ASettings) : FDefault(ADefault) {
    if (ADefault)
        FSettings.SetBuiltInDefaults();
    else
        FSettings = ASettings;
}

TProtocol::~TProtocol() {
    CloseDriverHandle();
}

void TProtocol::LogMessage(TLogType AType, const std::string& AText) const {
    // Nothing is logged until both a callback and a caller target have been set.
    if (FLogCallback && FCaller != 0)
        FLogCallback(FCaller, AType, ToPluginText(AText).c_str());
}

void TProtocol::LogText(TLogType AType, TMessageKey AKey, const std::string& AArg) const {
    // The message text is used as a format with one argument.
    LogMessage(AType, FormatText(Messages().Text(AKey), {AArg}));
}

TSettings TProtocol::Settings() const {
    std::lock_guard<std::mutex> guard(FSettingsLock);
    return FSettings;
}

void TProtocol::SetSettings(const TSettings& ASettings) {
    std::lock_guard<std::mutex> guard(FSettingsLock);
    FSettings = ASettings;
}

bool TProtocol::PropLoad(const std::string& AXmlUtf8) {
    // Loads into a copy, so text that fails to parse leaves the settings unchanged.
    TSettings settings = Settings();
    if (!settings.LoadXml(AXmlUtf8))
        return false;
    SetSettings(settings);
    return true;
}

const std::string& TProtocol::PropSave() {
    FXmlConfig = Settings().SaveXml();
    return FXmlConfig;
}

uint64_t TProtocol::PropGet(uint32_t APropCode) const {
    if (APropCode == ppErrorDelay)
        return static_cast<uint64_t>(std::max(Settings().ErrorDelay, 0));
    if (APropCode != ppResetDelay)
        return 0;
    const TDriverRef ref = DriverRef();
    // The reset delay is read from the driver at each call; it is 0 without a driver and never
    // negative.
    return ref.Driver ? static_cast<uint64_t>(std::max(ref.Driver->ResetDelay(), 0)) : 0;
}

bool TProtocol::PropSet(uint32_t APropCode, uint64_t APropValue) {
    switch (APropCode) {
    case ppLogCommunication:
        // Only the low byte counts: 0x100 gives false.
        FLogCommunication = (APropValue & 0xFF) != 0;
        return true;
    case ppMultiTarget:
        FMultiTarget = (APropValue & 0xFF) != 0;
        return true;
    case ppCallerErrorDelay:
        FCallerErrorDelay = (APropValue & 0xFF) != 0;
        return true;
    case ppBaseAddress:
        // The value is taken only in the from-info mode, but the code is reported as handled
        // either way; Connect later resets FBaseAddress.
        if (Settings().Mode() == vaFromInfo)
            FBaseAddress = static_cast<uint32_t>(APropValue);
        return true;
    default:
        return false;
    }
}

TProtocol::TDriverRef TProtocol::DriverRef() const {
    // The shared_ptr copy keeps the driver alive for the caller even if SetDriver swaps it out
    // meanwhile.
    std::lock_guard<std::mutex> guard(FDriverLock);
    return {FDriver, FDriverHandle};
}

void TProtocol::CloseDriverHandle() {
    TDriverRef ref;
    {
        std::lock_guard<std::mutex> guard(FDriverLock);
        // The handle is taken and zeroed under the lock, and Close is called outside it, so the
        // driver call never holds FDriverLock.
        ref = {FDriver, FDriverHandle};
        FDriverHandle = 0;
    }
    if (ref.Driver && ref.Handle != 0)
        ref.Driver->Close(ref.Handle);
}

bool TProtocol::OpenDriverHandle() {
    const TDriverRef ref = DriverRef();
    TPlgHandle handle = 0;
    if (!ref.Driver || !ref.Driver->Open(handle))
        return false;
    // Log forwarding is wired only once the module has given this instance a handle.
    if (FHandle != 0) {
        ref.Driver->SetCallbackTarget(handle, FHandle);
        ref.Driver->SetLogCallback(handle, ForwardDriverLog);
    }
    // Properties loaded earlier are reapplied to every new handle.
    if (!FDriverPropString.empty())
        ref.Driver->PropLoad(handle, FDriverPropString);
    // The handle becomes visible to other calls only after it is fully set up.
    std::lock_guard<std::mutex> guard(FDriverLock);
    FDriverHandle = handle;
    return true;
}

bool TProtocol::SetDriver(const std::string& APath) {
    CloseDriverHandle();
    std::shared_ptr<TPluginDriver> driver;
    if (!APath.empty())
        driver = TPlugin::Create<TPluginDriver>(APath);
    {
        std::lock_guard<std::mutex> guard(FDriverLock);
        // After the swap, the local driver holds the previous wrapper.
        std::swap(FDriver, driver);
        FDriverHandle = 0;
    }
    FDriverPropString.clear();
    // The old wrapper (in driver) unloads its module here, outside the lock.
    driver.reset();
    const TDriverRef ref = DriverRef();
    // True only when a plug-in module was loaded; an empty path leaves no driver and returns
    // false.
    return ref.Driver && ref.Driver->Module() != nullptr;
}

bool TProtocol::OpenDriver(bool AReopen) {
    if (!DriverRef().Driver)
        return false;
    if (AReopen)
        CloseDriverHandle();
    // Without AReopen an existing handle is kept.
    if (DriverRef().Handle != 0)
        return true;
    return OpenDriverHandle();
}

std::string TProtocol::DriverID() const {
    const TDriverRef ref = DriverRef();
    return ref.Driver ? ref.Driver->Description() : std::string();
}

bool TProtocol::DriverPropLoad(const std::string& AXmlUtf8) {
    // Stored even without a driver or handle, so OpenDriverHandle applies it later.
    FDriverPropString = AXmlUtf8;
    const TDriverRef ref = DriverRef();
    return ref.Driver && ref.Driver->PropLoad(ref.Handle, AXmlUtf8);
}

bool TProtocol::DriverPropSave(const std::string*& AXmlUtf8) {
    const TDriverRef ref = DriverRef();
    if (!ref.Driver)
        return false;
    std::string text;
    const bool saved = ref.Driver->PropSave(ref.Handle, text);
    if (saved)
        FDriverPropString = text;
    // On a failed save the last stored string is still handed out, and the result is false.
    FDriverXmlConfig = FDriverPropString;
    AXmlUtf8 = &FDriverXmlConfig;
    return saved;
}

bool TProtocol::DriverPropConfig(uint64_t AAppHandle) {
    const TDriverRef ref = DriverRef();
    return ref.Driver && ref.Driver->PropConfig(ref.Handle, AAppHandle);
}

std::string TProtocol::ConnectionDescription(const TDriverRef& ARef) const {
    return ARef.Driver ? ARef.Driver->ConnectionDescription(ARef.Handle) : std::string();
}

bool TProtocol::Connect() {
    if (!DriverRef().Driver) {
        LogText(lError, mkNoDriver);
        return false;
    }
    // Opens a handle on demand when none is open yet.
    if (DriverRef().Handle == 0 && !OpenDriverHandle()) {
        LogText(lError, mkConnect, ConnectionDescription(DriverRef()));
        return false;
    }
    const TDriverRef ref = DriverRef();
    if (!ref.Driver->Connect(ref.Handle)) {
        LogText(lError, mkConnect, ConnectionDescription(ref));
        return false;
    }
    const TSettings settings = Settings();
    // Each connect resets the base address: the configured value in vaValue mode, otherwise 0
    // until PropSet supplies one.
    FBaseAddress = settings.Mode() == vaValue ? settings.BaseAddress : 0;
    return true;
}

bool TProtocol::Disconnect() {
    const TDriverRef ref = DriverRef();
    if (!ref.Driver) {
        LogText(lError, mkNoDriver);
        return false;
    }
    // The driver handle stays open after a disconnect.
    if (!ref.Driver->Disconnect(ref.Handle)) {
        LogText(lError, mkDisconnect, ConnectionDescription(ref));
        return false;
    }
    return true;
}

bool TProtocol::GetConnectionStatus() const {
    const TDriverRef ref = DriverRef();
    return ref.Driver && ref.Driver->ConnectionStatus(ref.Handle);
}

std::string TProtocol::GetConnectionDescription() const {
    return ConnectionDescription(DriverRef());
}
