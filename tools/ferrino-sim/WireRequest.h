#pragma once
// Recognises one request frame at the start of the received bytes. The wire has no
// delimiters: a frame is known complete only from its command and length fields.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Crc16.h"

enum TWireCommand : uint8_t {
    wcInfo = 0xF0,
    wcRead = 0xF1,
    wcWrite = 0xF2,
    wcLogin = 0xF3,
    wcSubInfo = 0xF4,
    wcReset = 0xF7,
    wcUpload = 0xFA,
    wcTerminal = 0xFC,
    wcDownload = 0xFE,
};

constexpr uint8_t ResetSubCode = 0x2C;
constexpr uint8_t BootModeSubCode = 0x37;

struct TWireSettings {
    bool MultiTarget = false;
    int AddressBytes = 4;
    int MaxPayload = 256;
    uint16_t CrcStart = 0x8000;
};

struct TWireRequest {
    uint8_t Command = 0;
    uint8_t Subsystem = 0;
    uint16_t Length = 0;       // length field (read, write, login, terminal, upload, download)
    uint32_t Address = 0;      // read, write, upload, download
    uint8_t SubCode = 0;       // reset
    std::vector<uint8_t> Data; // write/download data, login payload, terminal input
};

enum class TParseStatus { Incomplete, Invalid, Complete };

struct TParseResult {
    TParseStatus Status = TParseStatus::Incomplete;
    size_t Consumed = 0; // bytes of the complete frame
    std::string Problem; // why a frame is invalid
    TWireRequest Request;
};

TParseResult ParseWireRequest(std::span<const uint8_t> ABytes, const TWireSettings& ASettings,
                              const TCrc16& ACrc);

// Human-readable meaning for the exchange log.
std::string DescribeRequest(const TWireRequest& ARequest);
