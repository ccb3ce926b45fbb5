/*
 * Collects the console's output in one string. Boot adds the banner and a prompt, Input echoes
 * bytes and adds a prompt at each line end, and TakeOutput hands out the oldest bytes first.
 */
#include "TerminalService.h"

#include <algorithm>
#include <cstdint>

void TTerminalService::Boot(const std::string& ABanner) {
    FOutput += ABanner + "\r\n" + Prompt;
}

void TTerminalService::Input(const std::vector<uint8_t>& AData) {
    for (uint8_t c : AData) {
        // FLastWasReturn lasts across calls, so a CR and an LF split between two inputs still give
        // only one prompt.
        const bool lineFeedAfterReturn = c == '\n' && FLastWasReturn;
        FLastWasReturn = c == '\r';
        if (lineFeedAfterReturn)
            continue;
        if (c == '\r' || c == '\n') {
            FOutput += "\r\n";
            FOutput += Prompt;
        } else {
            FOutput += static_cast<char>(c);
        }
    }
    if (FOutput.size() > MaxPending)
        FOutput.erase(0, FOutput.size() - MaxPending);
}

std::vector<uint8_t> TTerminalService::TakeOutput(size_t AMax) {
    const size_t count = std::min(AMax, FOutput.size());
    std::vector<uint8_t> data(FOutput.begin(), FOutput.begin() + static_cast<std::ptrdiff_t>(count));
    FOutput.erase(0, count);
    return data;
}
