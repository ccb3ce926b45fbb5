#pragma once
// Plays the unit on the line: recognises requests, answers them as the application or
// the boot loader would, and keeps the unit's memory, program memory and console.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "Crc16.h"
#include "DebugInfoImage.h"
#include "ExchangeLog.h"
#include "FaultInjector.h"
#include "FirmwareStore.h"
#include "InfoBlock.h"
#include "PacedInput.h"
#include "PtyPort.h"
#include "SimOptions.h"
#include "TerminalService.h"
#include "UnitModel.h"
#include "WireRequest.h"

class TUnitServer {
public:
    // Throws std::runtime_error for a setting the unit cannot work with (files, terminal).
    explicit TUnitServer(const TSimOptions& AOptions);

    const std::string& SlavePath() const { return FPort.SlavePath(); }
    // Serves until AStop is set or the time of --seconds is over; then saves state and dump.
    void Run(const std::atomic<bool>& AStop);

private:
    using TSteady = std::chrono::steady_clock;
    struct TReply {
        std::vector<uint8_t> Bytes;
        bool Restart = false;         // restart the unit after the reply went out
        bool EnterBootloader = false; // ... into the boot loader
    };

    TSteady::duration WaitTime(TSteady::time_point ANow) const;
    void Serve(TSteady::time_point ANow, bool AReceived);
    void Handle(const TWireRequest& ARequest, std::span<const uint8_t> ARaw);
    TReply Answer(const TWireRequest& ARequest);
    TReply AnswerInfo(const TWireRequest& ARequest);
    TReply AnswerRead(const TWireRequest& ARequest);
    TReply AnswerWrite(const TWireRequest& ARequest);
    TReply AnswerLogin(const TWireRequest& ARequest);
    TReply AnswerReset(const TWireRequest& ARequest);
    TReply AnswerUpload(const TWireRequest& ARequest);
    TReply AnswerDownload(const TWireRequest& ARequest);
    TReply AnswerTerminal(const TWireRequest& ARequest);
    std::vector<uint8_t> DataReply(uint8_t ACommand, std::span<const uint8_t> APayload,
                                   bool ALengthField) const;
    bool DataAccessAllowed() const;
    void Restart(bool ABootloader);
    void SaveState();
    void DumpFirmware();

    TSimOptions FOptions;
    TCrc16 FCrc;
    TWireSettings FWire;
    TInfoBlockSettings FInfo;
    TPtyPort FPort;
    TPacedInput FInput;
    TFaultInjector FFaults;
    TExchangeLog FLog;
    TUnitModel FModel;
    TTerminalService FTerminal;
    TFirmwareStore FFirmware;
    TDebugInfoImage FDebugInfo;

    bool FBootloader = false;
    bool FLoggedOn = false;
    bool FFirmwareChanged = false;
    bool FStationAnnounced = false;
    bool FDiscarding = false; // a broken request: drop everything until the line is quiet
    std::vector<uint8_t> FBuffer;
    TSteady::time_point FLastByte{};
    TSteady::time_point FDeafUntil{};
    TSteady::time_point FLastTick{};
    TSteady::time_point FStarted = TSteady::now();
    TSteady::time_point FLastStationCall{};
};
