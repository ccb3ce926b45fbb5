#pragma once
// One driver instance: its settings, its serial line and the buffer it hands out.
// Transfers come from one thread; status and description may come from any thread.
#include "SerialPort.h"
#include "SerialSettings.h"

#include "IntfPlugin.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class TSerialDriver {
public:
    explicit TSerialDriver(const TSerialSettings& ASettings) : FSettings(ASettings) {}

    TSerialSettings Settings() const;
    bool PropLoad(const std::string& AXmlUtf8);
    // Valid until the next PropSave on this instance.
    const std::string& PropSave();
    uint64_t ResetDelay() const;
    // Microseconds of silence that end a reply on the open line; 0 while it is closed.
    uint64_t QuietTime() const;

    void SetCallbackTarget(uint64_t ATarget) { FCaller = ATarget; }
    void SetLogCallback(TLogCallback ACallback) { FLogCallback = ACallback; }

    bool Connect();
    bool Disconnect();
    bool Connected() const { return FConnected; }
    // The port and its speed, e.g. "/dev/ttyUSB0 (38400 Bd)".
    std::string Description() const;

    bool DataSend(const uint8_t* AData, int32_t ACount);
    // ACount wanted on entry (0: what is pending), delivered on return.
    bool DataReceive(const uint8_t*& AData, int32_t& ACount);

    // Largest counted receive one call may ask for.
    static constexpr int32_t MaxReceive = 1 << 20;

private:
    void Log(TLogType AType, const std::string& AText) const;
    // A failed transfer on a line that is gone closes it: later calls fail at once.
    void TransferFailed(const std::string& AError);

    mutable std::mutex FLock; // guards FSettings
    TSerialSettings FSettings;
    TSerialPort FPort; // used by the transfer thread only
    std::vector<uint8_t> FReceived;
    std::string FXmlConfig;
    std::atomic<bool> FConnected = false;
    uint64_t FCaller = 0;
    TLogCallback FLogCallback = nullptr;
};
