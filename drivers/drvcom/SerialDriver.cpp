/*
 * Runs one serial driver instance: settings guarded by FLock, a port object and a connected flag.
 * Settings are always read as a copy taken under the lock, and PropLoad stores a new copy only
 * after it has parsed. Connect builds the line configuration from the settings and opens the port.
 * Send and receive pass failures to TransferFailed, which closes the port only when the device has
 * vanished. Log sends text to the host as UTF-16, and only when both a callback and a caller are
 * set.
 */
#include "SerialDriver.h"

#include "TextConv.h"

TSerialSettings TSerialDriver::Settings() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FSettings;
}

bool TSerialDriver::PropLoad(const std::string& AXmlUtf8) {
    // Parsing into a copy leaves FSettings unchanged when the XML is rejected.
    TSerialSettings settings = Settings();
    if (!settings.LoadXml(AXmlUtf8))
        return false;
    std::lock_guard<std::mutex> guard(FLock);
    FSettings = settings;
    return true;
}

const std::string& TSerialDriver::PropSave() {
    // Kept in a member so that the returned reference outlives the call, up to the next PropSave.
    FXmlConfig = Settings().SaveXml();
    return FXmlConfig;
}

uint64_t TSerialDriver::ResetDelay() const {
    return static_cast<uint64_t>(Settings().ResetDelay);
}

uint64_t TSerialDriver::QuietTime() const {
    return FPort.IsOpen() ? static_cast<uint64_t>(FPort.QuietTime().count()) : 0;
}

std::string TSerialDriver::Description() const {
    const TSerialSettings settings = Settings();
    if (settings.Port.empty())
        return "(no port)";
    TSerialLineConfig line;
    std::string error;
    if (!settings.ToLineConfig(line, error))
        return settings.Port;
    return settings.Port + " (" + std::to_string(line.BaudRate) + " Bd)";
}

void TSerialDriver::Log(TLogType AType, const std::string& AText) const {
    if (FLogCallback && FCaller != 0)
        FLogCallback(FCaller, AType, Utf8ToUtf16(AText).c_str());
}

bool TSerialDriver::Connect() {
    // Cleared first, so a failed attempt always leaves the driver reporting itself as not
    // connected.
    FConnected = false;
    TSerialLineConfig line;
    std::string error;
    if (!Settings().ToLineConfig(line, error) || !FPort.Open(line, error)) {
        Log(lError, error);
        return false;
    }
    FConnected = true;
    return true;
}

bool TSerialDriver::Disconnect() {
    FPort.Close();
    FConnected = false;
    return true;
}

void TSerialDriver::TransferFailed(const std::string& AError) {
    // A vanished device is logged as an error and the port is closed. Any other failure is only a
    // warning, and the port stays open for the next call.
    if (FPort.Vanished()) {
        Log(lError, AError);
        FPort.Close();
        FConnected = false;
        return;
    }
    Log(lWarning, AError);
}

bool TSerialDriver::DataSend(const uint8_t* AData, int32_t ACount) {
    if (!AData || ACount <= 0)
        return false;
    std::string error;
    if (!FPort.Send(AData, static_cast<size_t>(ACount), error)) {
        TransferFailed(error);
        return false;
    }
    return true;
}

bool TSerialDriver::DataReceive(const uint8_t*& AData, int32_t& ACount) {
    // A negative count, or one above MaxReceive, is rejected before the port is touched.
    if (ACount < 0 || ACount > MaxReceive)
        return false;
    std::string error;
    const bool received = ACount == 0 ? FPort.ReceivePending(FReceived, error)
                                      : FPort.Receive(static_cast<size_t>(ACount), FReceived, error);
    if (!received) {
        TransferFailed(error);
        return false;
    }
    AData = FReceived.data();
    // ACount is overwritten with the number of bytes actually received.
    ACount = static_cast<int32_t>(FReceived.size());
    return true;
}
