#pragma once
// One protocol instance: its settings, the driver plug-in it loads itself, its
// connection, and the wire engine that frames requests and checks replies.
#include "IntfPlugin.h"
#include "Messages.h"
#include "Settings.h"

#include "Crc16.h"
#include "PluginDriver.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TProtocol {
public:
    // ADefault: the module's global default instance (built-in defaults); otherwise the
    // settings start as a copy of ASettings.
    TProtocol(bool ADefault, const TSettings& ASettings);
    ~TProtocol();
    TProtocol(const TProtocol&) = delete;
    TProtocol& operator=(const TProtocol&) = delete;

    // The handle the module gave this instance; driver log lines come back through it.
    void SetHandle(TPlgHandle AHandle) { FHandle = AHandle; }
    void SetCallbackTarget(uint64_t ATarget) { FCaller = ATarget; }
    void SetLogCallback(TLogCallback ACallback) { FLogCallback = ACallback; }
    void SetProgressCallback(TProgressCallback ACallback) { FProgressCallback = ACallback; }
    void LogMessage(TLogType AType, const std::string& AText) const;

    // --- settings (thread-safe: the default instance is read by every Open)
    TSettings Settings() const;
    void SetSettings(const TSettings& ASettings);
    bool PropLoad(const std::string& AXmlUtf8);
    // Valid until the next PropSave on this instance.
    const std::string& PropSave();
    uint64_t PropGet(uint32_t APropCode) const;
    bool PropSet(uint32_t APropCode, uint64_t APropValue);

    // --- driver
    bool SetDriver(const std::string& APath);
    bool OpenDriver(bool AReopen);
    std::string DriverID() const;
    bool DriverPropLoad(const std::string& AXmlUtf8);
    // Valid until the next DriverPropSave on this instance.
    bool DriverPropSave(const std::string*& AXmlUtf8);
    bool DriverPropConfig(uint64_t AAppHandle);

    // --- connection
    bool Connect();
    bool Disconnect();
    bool GetConnectionStatus() const;
    std::string GetConnectionDescription() const;

    // --- wire operations
    bool Info(int32_t ASubsystem, const uint8_t*& AInfo, uint32_t& ACount);
    bool DataRead(int32_t ASubsystem, uint32_t AAddress, uint8_t* AData, int32_t ACount);
    bool DataWrite(int32_t ASubsystem, uint32_t AAddress, const uint8_t* AData, int32_t ACount,
                   bool ACheckReply);
    bool Upload(int32_t ASubsystem, uint32_t AAddress, uint8_t* AData, int32_t ACount);
    bool Download(int32_t ASubsystem, uint32_t AAddress, const uint8_t* AData, int32_t ACount);
    bool Login(int32_t ASubsystem, const char* AUsername, const char* APassword);
    bool Reset(int32_t ASubsystem);
    bool BootMode(int32_t ASubsystem);
    bool Terminal(int32_t ASubsystem, bool ARawData, const uint8_t* AInput, uint32_t AInputCount,
                  const uint8_t*& AOutput, uint32_t& AOutputCount);

    // Largest block a reply may announce in its length field (target info, terminal output).
    static constexpr uint32_t MaxReplyBlock = 16384;

private:
    // Driver and its instance handle, taken together under FDriverLock.
    struct TDriverRef {
        std::shared_ptr<TPluginDriver> Driver;
        TPlgHandle Handle = 0;
    };
    TDriverRef DriverRef() const;
    void CloseDriverHandle();
    bool OpenDriverHandle();
    std::string ConnectionDescription(const TDriverRef& ARef) const;

    // frame primitives
    void ClearSendData() { FSendData.clear(); }
    void PutByte(uint8_t AByte) { FSendData.push_back(AByte); }
    void PutBytes(const uint8_t* AData, int64_t ACount);
    void PutWord(uint32_t AValue);
    void PutAddress(uint32_t AAddress);
    void PutHeader(uint8_t ACommand, int32_t ASubsystem);
    // AClearPrefix: bytes the trace shows; the rest is masked (login credentials).
    bool SendFrame(bool AWithCrc, size_t AClearPrefix = SIZE_MAX);
    // A request expecting a reply: stale input is dropped first, then the frame is sent.
    bool SendRequest(bool AWithCrc, size_t AClearPrefix = SIZE_MAX);
    void DiscardPendingInput();
    // Takes and drops what has arrived; false when nothing had (or the line failed).
    bool DiscardArrived(const TDriverRef& ARef);
    // After a failed exchange: drops what still arrives until the line has been quiet for
    // the driver's quiet time, so the next request starts on a clean line.
    void DrainLine();
    bool ReceiveBytes(int32_t ACount, bool ACheck, const uint8_t*& AData);
    bool ReceiveReplyCode(uint8_t ACommand, const char* ACommandName);
    void UpdateCRC(const uint8_t* AData, size_t ACount);
    void LogBytes(const char* AFormat, const uint8_t* AData, size_t ACount, size_t AClearPrefix) const;
    void LogText(TLogType AType, TMessageKey AKey, const std::string& AArg = {}) const;
    void ErrorSleep() const;

    // shared bodies
    template <typename F>
    bool ForEachFrame(int32_t ASubsystem, uint32_t AAddress, uint8_t ACommand, int32_t ACount,
                      const void* AData, F&& AFrame);
    bool ReadBlock(int32_t ASubsystem, uint32_t AAddress, uint8_t ACommand, int32_t ACount, uint8_t* AData,
                   const char* AName);
    bool WriteBlock(int32_t ASubsystem, uint32_t AAddress, const uint8_t* AData, int32_t ACount,
                    uint8_t ACommand, bool AReply, const char* AName);
    bool SendResetCommand(int32_t ASubsystem, uint8_t ASubCode);
    bool InfoExchange(int32_t ASubsystem);
    bool TerminalRaw(const uint8_t* AInput, uint32_t AInputCount);
    bool TerminalFramed(int32_t ASubsystem, const uint8_t* AInput, uint32_t AInputCount);
    // Runs a wire operation and sleeps the error delay when it fails.
    template <class F> bool WithErrorDelay(F&& AOperation);

    uint64_t FCaller = 0;
    bool FDefault;
    mutable std::mutex FDriverLock; // guards FDriver and FDriverHandle
    std::shared_ptr<TPluginDriver> FDriver;
    TPlgHandle FDriverHandle = 0;
    std::string FDriverPropString;
    std::vector<uint8_t> FInfoAsString;
    TLogCallback FLogCallback = nullptr;
    TProgressCallback FProgressCallback = nullptr;
    std::vector<uint8_t> FTerminalOutput;
    std::string FXmlConfig;
    std::string FDriverXmlConfig;
    uint32_t FBaseAddress = 0;
    uint16_t FCRC = 0;
    bool FLogCommunication = false;
    bool FMultiTarget = false;
    bool FCallerErrorDelay = false; // the caller waits the error delay (drain instead of sleep)
    std::vector<uint8_t> FSendData;
    mutable std::mutex FSettingsLock; // guards FSettings
    TSettings FSettings;

    // Settings of the operation under way, taken once at its start.
    TSettings FOp;
    std::unique_ptr<TCrc16> FCrcTable;
    TPlgHandle FHandle = 0;
};
