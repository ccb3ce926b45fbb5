/*
 * Writes the simulator's exchange log. Open either appends to a file or leaves the log closed.
 * Exchange puts a request, its meaning, the reply and the reply's outcome on one line. Note stamps
 * each line with wall-clock seconds and milliseconds, and writes nothing while no file is open.
 */
#include "ExchangeLog.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

bool TExchangeLog::Open(const std::string& APath, std::string& AError) {
    if (APath.empty())
        return true;
    FFile.open(APath, std::ios::app);
    if (!FFile) {
        AError = "Cannot open the log file " + APath + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string TExchangeLog::Hex(std::span<const uint8_t> AData) {
    std::string text;
    char digits[4];
    for (size_t i = 0; i < AData.size(); ++i) {
        // The bytes are separated by single spaces with none before the first, so three bytes
        // print as "0A FF 12".
        std::snprintf(digits, sizeof(digits), i == 0 ? "%02X" : " %02X", AData[i]);
        text += digits;
    }
    return text;
}

void TExchangeLog::Exchange(std::span<const uint8_t> ARequest, const std::string& AMeaning,
                            std::span<const uint8_t> AReply, const std::string& AOutcome) {
    Note("RX " + Hex(ARequest) + " | " + AMeaning + " | TX " + Hex(AReply) + " (" + AOutcome + ")");
}

void TExchangeLog::Note(const std::string& AText) {
    if (!FFile.is_open())
        return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // The milliseconds are padded to three digits, so 5005 ms prints as 5.005; std::endl flushes
    // each line as it is written.
    FFile << ms / 1000 << '.' << (ms % 1000 < 100 ? "0" : "") << (ms % 1000 < 10 ? "0" : "") << ms % 1000
          << ' ' << AText << std::endl;
}
