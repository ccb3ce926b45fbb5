#pragma once
// Starts the real simulator and talks to it over its pseudo-terminal with raw bytes.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "WaitUntil.h"

using TBytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// Asks the simulator again and again (each question is a request on the line) until the
// condition holds or the time is up: the unit's state follows its own clock.
inline bool Eventually(const std::function<bool()>& ADone, std::chrono::milliseconds ATimeout = 5s) {
    return WaitUntil(ADone, {}, ATimeout, 20ms);
}

class TSimProcess {
public:
    explicit TSimProcess(const std::vector<std::string>& AArguments);
    ~TSimProcess();
    TSimProcess(const TSimProcess&) = delete;
    TSimProcess& operator=(const TSimProcess&) = delete;

    const std::string& SlavePath() const { return FSlavePath; }
    // Asks it to stop and waits; the exit status, or -1 when it did not end normally.
    int Stop();

private:
    pid_t FPid = -1;
    int FOutput = -1;
    std::string FSlavePath;
};

struct TWireFormat {
    uint16_t Polynomial = 0x1021;
    uint16_t Start = 0x8000;
    int AddressBytes = 4;
    bool MultiTarget = false;
};

class TSimLine {
public:
    explicit TSimLine(const std::string& APath, TWireFormat AFormat = {});
    ~TSimLine();
    TSimLine(const TSimLine&) = delete;
    TSimLine& operator=(const TSimLine&) = delete;

    void Send(const TBytes& AData);
    // What arrives within ATimeout, at most ACount bytes.
    TBytes Receive(size_t ACount, std::chrono::milliseconds ATimeout = 2000ms);
    // One read of what has arrived, waiting at most ATimeout for the first byte.
    TBytes ReceivePiece(std::chrono::milliseconds ATimeout);
    // Nothing arrives within ATimeout.
    bool Silent(std::chrono::milliseconds ATimeout = 300ms);

    uint16_t Crc(const TBytes& AData) const;
    TBytes WithCrc(TBytes AFrame) const;
    // Command, subsystem byte when multi-target, then the fields; with CRC.
    TBytes Frame(uint8_t ACommand, const TBytes& AFields, uint8_t ASubsystem = 0) const;
    TBytes Address(uint32_t AAddress) const;
    static TBytes Length(size_t ALength);

    // A reply with code, 2-byte length, payload and CRC; nothing when absent or the CRC is wrong.
    std::optional<TBytes> LengthReply(uint8_t ACode, std::chrono::milliseconds ATimeout = 2000ms);
    // A reply with code, ACount data bytes and CRC.
    std::optional<TBytes> DataReply(uint8_t ACode, size_t ACount,
                                    std::chrono::milliseconds ATimeout = 2000ms);
    // A one-byte acknowledgement.
    bool Ack(uint8_t ACode, std::chrono::milliseconds ATimeout = 2000ms);

    std::optional<TBytes> Info(uint8_t ASubsystem = 0, std::chrono::milliseconds ATimeout = 2000ms);
    std::optional<TBytes> Read(uint32_t AAddress, size_t ACount, uint8_t ASubsystem = 0,
                               std::chrono::milliseconds ATimeout = 2000ms);
    bool Write(uint32_t AAddress, const TBytes& AData, uint8_t ASubsystem = 0,
               std::chrono::milliseconds ATimeout = 2000ms);
    std::optional<TBytes> Upload(uint32_t AAddress, size_t ACount);
    bool Download(uint32_t AAddress, const TBytes& AData, std::chrono::milliseconds ATimeout = 2000ms);
    bool Login(const std::string& AUser, const std::string& APassword);
    bool Reset(uint8_t ASubCode, std::chrono::milliseconds ATimeout = 2000ms);
    std::optional<TBytes> Terminal(const std::string& AInput);

    int32_t ReadI32(uint32_t AAddress);
    uint8_t ReadU8(uint32_t AAddress);
    // A stretch of memory longer than one reply, read in pieces.
    TBytes ReadRange(uint32_t AAddress, size_t ACount);

private:
    int FFd = -1;
    TWireFormat FFormat;
};

// Bytes of the unit's memory read from ABase on, addressed as the unit addresses them.
struct TMemoryView {
    uint32_t Base = 0;
    TBytes Bytes;
    uint8_t U8(uint32_t AAddress) const { return Bytes.at(AAddress - Base); }
    uint16_t U16(uint32_t AAddress) const {
        return static_cast<uint16_t>(U8(AAddress) | (U8(AAddress + 1) << 8));
    }
    uint32_t U32(uint32_t AAddress) const {
        return U16(AAddress) | (static_cast<uint32_t>(U16(AAddress + 2)) << 16);
    }
    int32_t I32(uint32_t AAddress) const { return static_cast<int32_t>(U32(AAddress)); }
};

TBytes Le16(uint16_t AValue);
TBytes Le32(uint32_t AValue);

// Waits until the simulator answers an info request again (after a restart).
bool WaitForInfo(TSimLine& ALine, std::chrono::milliseconds ATimeout = 5000ms);

std::string TempPath(const std::string& AName);
std::string ReadFile(const std::string& APath);
