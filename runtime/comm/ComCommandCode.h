#pragma once
// What the host asks a communication thread to do, and the connection states the
// thread reports for a target system.
#include <cstdint>

enum TComCommandCode : uint8_t {
    ccNone = 0,
    ccAppMode = 1,
    ccBootMode = 2,
    ccConnect = 3,
    ccDownload = 4,
    ccDisconnect = 5,
    ccInfo = 6,
    ccRead = 7,
    ccReopen = 8,
    ccResetToBoot = 9,
    ccReset = 10,
    ccWrite = 11,
    ccWriteAndDelay = 12,
    ccWriteWithoutReply = 13,
    ccWriteCollection = 14,
    ccTerminal = 16,
    ccTerminalRawData = 17,
    ccUpload = 18,
    ccUploadDebugInfo = 19,
};

enum TComConnectionStatus : int32_t {
    csConnecting = 0,
    csConnected = 1,
    csDisconnecting = 2,
    csDisconnected = 3,
    csNoInfo = 4,
    csNoResponse = 5,
    csIdle = 6,
    csReconnecting = 7,
};
