#pragma once
// Reads ferrino-sim's exchange log (--log FILE): one line per request with its meaning,
// e.g. "... | write 4 bytes at 0x0000005C | TX ...".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::string> SimLogLines(const std::string& APath) {
    std::vector<std::string> lines;
    std::ifstream file(APath);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// The requests of one kind ("write", "read", "upload") in order, as "<n> bytes at 0x<address>".
inline std::vector<std::string> SimRequests(const std::string& APath, const std::string& AKind) {
    std::vector<std::string> found;
    const std::string key = "| " + AKind + " ";
    for (const auto& line : SimLogLines(APath)) {
        const size_t at = line.find(key);
        if (at == std::string::npos)
            continue;
        const size_t from = at + key.size();
        found.push_back(line.substr(from, line.find(" |", from) - from));
    }
    return found;
}

// The meaning text of a request of ACount bytes at AAddress.
inline std::string SimBytesAt(size_t ACount, uint32_t AAddress) {
    char text[64];
    std::snprintf(text, sizeof text, "%zu bytes at 0x%08X", ACount, static_cast<unsigned>(AAddress));
    return text;
}

inline bool SimLogHas(const std::string& APath, const std::string& AText) {
    for (const auto& line : SimLogLines(APath))
        if (line.find(AText) != std::string::npos)
            return true;
    return false;
}

// What the simulator answered to a read: the address asked for and the data it sent (before
// any injected fault; the log keeps the reply as the unit meant it).
struct TSimReadReply {
    uint32_t Address = 0;
    std::vector<uint8_t> Data;
};

inline std::vector<TSimReadReply> SimReadReplies(const std::string& APath) {
    std::vector<TSimReadReply> replies;
    for (const auto& line : SimLogLines(APath)) {
        const size_t read = line.find("| read "), tx = line.find("| TX ");
        size_t count = 0;
        unsigned address = 0;
        if (read == std::string::npos || tx == std::string::npos ||
            std::sscanf(line.c_str() + read, "| read %zu bytes at 0x%X", &count, &address) != 2)
            continue;
        std::vector<uint8_t> bytes;
        for (const char* p = line.c_str() + tx + 5; *p && *p != '(';) {
            char* end = nullptr;
            const unsigned long value = std::strtoul(p, &end, 16);
            if (end == p)
                break;
            bytes.push_back(static_cast<uint8_t>(value));
            p = end;
        }
        // Reply code first, CRC last.
        if (bytes.size() != count + 3)
            continue;
        replies.push_back({address, std::vector<uint8_t>(bytes.begin() + 1, bytes.end() - 2)});
    }
    return replies;
}
