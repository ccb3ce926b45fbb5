#pragma once
// Command-line options of the simulator.
#include <cstdint>
#include <optional>
#include <string>

struct TSimOptions {
    std::string LinkPath;
    double Seconds = 0; // 0: until killed
    bool MultiTarget = false;
    int Subsystems = 2; // behind the main unit in multi-target mode
    std::string LoginUser, LoginPassword;
    bool LoginRequired = false;
    std::string FirmwareDumpPath;
    std::string StatePath;
    std::string LogPath;
    std::string DebugInfoPath; // packed debug information placed after the application

    uint16_t CrcPolynomial = 0x1021;
    uint16_t CrcStart = 0x8000;
    int AddressBytes = 4;
    int MaxPayload = 256;
    uint32_t BaseAddress = 0;

    std::string FirmwareVersion = "1.0"; // "major.minor", one digit each
    char FirmwareType = 'A';
    std::string Name = "Ferrino";
    uint32_t SerialNumber = 0x00C0FFEE;
    bool ResetReplies = true;
    bool IgnoreWrites = false;   // acknowledges writes but keeps its memory (a write-protected unit)
    bool InfoZeroPrefix = false; // sends a 0 byte before the "DI" signature
    int ResetMs = 500;           // the unit is deaf while it restarts
    int GapMs = 30;              // silence that ends a broken or partial request
    double NewStationAfter = 0;  // seconds until an unknown wireless station announces itself; 0: never
    double StationRecall = 0;    // seconds between further calls while it is not in the table; 0: none
    bool WirelessModule = true;
    int Stations = 2;           // wireless stations a fresh unit knows
    bool RemoteControl = false; // a remote-control module is fitted
    uint32_t StatDate = 0;      // date stamp the unit's clock starts on; 0: the computer's date

    double CorruptRate = 0;
    double DropRate = 0;
    int DelayMs = 0;
    int Baud = 0; // 0: no throttling
    uint32_t Seed = 1;
};

// Parses argv; on error or --help returns nothing and fills AMessage (AExitCode 0 for help).
std::optional<TSimOptions> ParseSimOptions(int argc, char** argv, std::string& AMessage, int& AExitCode);
