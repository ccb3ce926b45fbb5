#pragma once
// The target-information block the unit sends, in application and in boot-loader mode.
#include <cstdint>
#include <string>
#include <vector>

struct TInfoBlockSettings {
    std::string Name;
    std::string FirmwareVersion; // "M.N"
    bool LoginRequired = false;
    bool MultiTarget = false;
    int Subsystems = 0;
    uint32_t BaseAddress = 0;
    bool ZeroPrefix = false;
    // Where the application keeps its packed debug information (size 0: none).
    uint32_t DebugInfoAddress = 0, DebugInfoSize = 0, DebugInfoCrc = 0;
};

constexpr const char* BootloaderName = "FNO bootloader";
constexpr int BootloaderMajor = 1, BootloaderMinor = 2;
constexpr uint32_t ApplicationStart = 0x00010000, ApplicationEnd = 0x0003FFFF;

std::vector<uint8_t> BuildInfoBlock(const TInfoBlockSettings& ASettings, bool ABootloader, int ASubsystem);
