#pragma once
// The unit's end of the serial line: the master side of a raw pseudo-terminal.
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TPtyPort {
public:
    // Throws std::runtime_error when no pseudo-terminal can be made or the link cannot be set.
    explicit TPtyPort(const std::string& ALinkPath);
    ~TPtyPort();
    TPtyPort(const TPtyPort&) = delete;
    TPtyPort& operator=(const TPtyPort&) = delete;

    const std::string& SlavePath() const { return FSlavePath; }
    // Appends what arrives within ATimeout (nothing when the time passes). False on a hard error.
    bool Receive(std::vector<uint8_t>& ABuffer, std::chrono::nanoseconds ATimeout);
    bool Send(std::span<const uint8_t> AData);
    // Drops what the peer sent but the unit has not read yet.
    void DiscardInput();

private:
    int FMaster = -1;
    int FSlave = -1; // kept open so the line stays up between peers
    std::string FSlavePath;
    std::string FLinkPath;
};
