/*
 * Turns the simulator's command line into a TSimOptions. Each argument is looked up first in a
 * table of flags, then in a table of options that take the next argument as their value. Each
 * handler checks its value's range and writes one or a few fields. Arguments apply in the order
 * given, so a repeated option keeps its last value, and "--no-wireless --wireless 3" ends with the
 * module fitted. Any bad argument stops parsing with a message, and --help stops it with the usage
 * text.
 */
#include "SimOptions.h"

#include "CivilDate.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>

namespace {

// Printed for --help and after an unknown option, but not when an option lacks its value or has a
// bad one.
const char* const Usage =
    "Usage: ferrino-sim [options]\n"
    "Plays a Ferrino unit on a pseudo-terminal; prints \"PTY <slave path>\" first.\n"
    "  --link PATH            symbolic link to the slave side\n"
    "  --seconds N            stop after N seconds (default: run until killed)\n"
    "  --multi-target         answer subsystem requests (0xF4); --subsystems N (default 2)\n"
    "  --login USER:PASSWORD  demand a login before data access\n"
    "  --fw-dump FILE         write downloaded firmware as Intel HEX\n"
    "  --state FILE           load and save the unit's memory (JSON)\n"
    "  --log FILE             one line per exchange\n"
    "  --debug-info FILE      packed debug information to report in the info block and upload\n"
    "  --crc-poly X --crc-start X --address-bytes N --max-payload N --base-address X\n"
    "  --fw-version M.N --fw-type C --name TEXT --serial X\n"
    "  --no-reset-reply --info-zero-prefix --reset-ms N --gap-ms N\n"
    "  --ignore-writes        acknowledge writes but keep the memory as it is\n"
    "  --new-station N        an unknown wireless station announces itself after N seconds\n"
    "  --station-recall S     ... and calls again every S seconds until it is in the table\n"
    "  --wireless N           a fresh unit knows N wireless stations (0-6, default 2)\n"
    "  --no-wireless          no wireless module fitted\n"
    "  --remote-control       a remote-control module is fitted and linked\n"
    "  --stat-date YYYY-MM-DD the unit's clock starts at noon of that day (statistics follow it)\n"
    "  --corrupt-rate P --drop-rate P --delay-ms N --baud N --seed N\n";

// Base 0 lets the text be decimal, hexadecimal or octal: "0x1021" gives 4129 and "010" gives 8.
// The whole text must be used, so "12abc" fails. std::stoll's own exceptions, for text that is no
// number or is too large, reach the caller just like the range error.
long long ParseInteger(const std::string& AText, long long AMin, long long AMax) {
    size_t used = 0;
    const long long value = std::stoll(AText, &used, 0);
    if (used != AText.size() || value < AMin || value > AMax)
        throw std::invalid_argument("out of range");
    return value;
}

// The negated range test also rejects NaN, which compares false with everything. As in
// ParseInteger, trailing text such as "5s" fails.
double ParseNumber(const std::string& AText, double AMin, double AMax) {
    size_t used = 0;
    const double value = std::stod(AText, &used);
    if (used != AText.size() || !(value >= AMin && value <= AMax))
        throw std::invalid_argument("out of range");
    return value;
}

// Splits at the first colon, so "admin:a:b" gives user "admin" and password "a:b". An empty user
// is rejected; an empty password after the colon is accepted.
void ParseLogin(const std::string& AText, TSimOptions& AOptions) {
    const auto colon = AText.find(':');
    if (colon == std::string::npos || colon == 0)
        throw std::invalid_argument("expected USER:PASSWORD");
    AOptions.LoginUser = AText.substr(0, colon);
    AOptions.LoginPassword = AText.substr(colon + 1);
    AOptions.LoginRequired = true;
}

// Exactly three characters, like "2.7", because the unit model later reads the digits at positions
// 0 and 2.
void ParseVersion(const std::string& AText, TSimOptions& AOptions) {
    if (AText.size() != 3 || AText[1] != '.' || !std::isdigit(static_cast<unsigned char>(AText[0])) ||
        !std::isdigit(static_cast<unsigned char>(AText[2])))
        throw std::invalid_argument("expected M.N with one digit each");
    AOptions.FirmwareVersion = AText;
}

// %n does not count as a conversion, so exactly five fields must be read, and comparing it with
// the length rejects trailing text. %2d also takes a single digit, so a one-digit month or day
// passes, while a day that does not exist in its month fails ValidDate.
void ParseStatDate(const std::string& AText, TSimOptions& AOptions) {
    TCivilDate date;
    char dash1 = 0, dash2 = 0;
    int used = 0;
    if (std::sscanf(AText.c_str(), "%4d%c%2d%c%2d%n", &date.Year, &dash1, &date.Month, &dash2, &date.Day,
                    &used) != 5 ||
        static_cast<size_t>(used) != AText.size() || dash1 != '-' || dash2 != '-' || date.Year < 1971 ||
        !ValidDate(date))
        throw std::invalid_argument("expected a date YYYY-MM-DD after 1970");
    AOptions.StatDate = DateStamp(date);
}

using TValueHandler = std::function<void(TSimOptions&, const std::string&)>;
using TFlagHandler = std::function<void(TSimOptions&)>;

// Built once on the first call, and lookups match the whole argument exactly. Some handlers set
// more than one field: --login also makes the login required.
const std::map<std::string, TValueHandler>& ValueOptions() {
    static const std::map<std::string, TValueHandler> options = {
        {"--link", [](TSimOptions& o, const std::string& v) { o.LinkPath = v; }},
        {"--seconds", [](TSimOptions& o, const std::string& v) { o.Seconds = ParseNumber(v, 0, 1e9); }},
        {"--subsystems",
         [](TSimOptions& o, const std::string& v) {
             o.Subsystems = static_cast<int>(ParseInteger(v, 1, 255));
         }},
        {"--login", [](TSimOptions& o, const std::string& v) { ParseLogin(v, o); }},
        {"--fw-dump", [](TSimOptions& o, const std::string& v) { o.FirmwareDumpPath = v; }},
        {"--state", [](TSimOptions& o, const std::string& v) { o.StatePath = v; }},
        {"--log", [](TSimOptions& o, const std::string& v) { o.LogPath = v; }},
        {"--debug-info", [](TSimOptions& o, const std::string& v) { o.DebugInfoPath = v; }},
        {"--crc-poly",
         [](TSimOptions& o, const std::string& v) {
             o.CrcPolynomial = static_cast<uint16_t>(ParseInteger(v, 0, 0xFFFF));
         }},
        {"--crc-start",
         [](TSimOptions& o, const std::string& v) {
             o.CrcStart = static_cast<uint16_t>(ParseInteger(v, 0, 0xFFFF));
         }},
        {"--address-bytes",
         [](TSimOptions& o, const std::string& v) {
             o.AddressBytes = static_cast<int>(ParseInteger(v, 1, 4));
         }},
        {"--max-payload",
         [](TSimOptions& o, const std::string& v) {
             o.MaxPayload = static_cast<int>(ParseInteger(v, 10, 2048));
         }},
        {"--base-address",
         [](TSimOptions& o, const std::string& v) {
             // The upper bound 0xFFFFFFFF fits in long long, so the whole unsigned 32-bit range is
             // accepted before the cast.
             o.BaseAddress = static_cast<uint32_t>(ParseInteger(v, 0, 0xFFFFFFFF));
         }},
        {"--fw-version", [](TSimOptions& o, const std::string& v) { ParseVersion(v, o); }},
        {"--fw-type",
         [](TSimOptions& o, const std::string& v) {
             if (v.size() != 1)
                 throw std::invalid_argument("expected one character");
             o.FirmwareType = v[0];
         }},
        {"--name", [](TSimOptions& o, const std::string& v) { o.Name = v; }},
        {"--serial",
         [](TSimOptions& o, const std::string& v) {
             o.SerialNumber = static_cast<uint32_t>(ParseInteger(v, 0, 0xFFFFFFFF));
         }},
        {"--reset-ms", [](TSimOptions& o,
                          const std::string& v) { o.ResetMs = static_cast<int>(ParseInteger(v, 0, 60000)); }},
        {"--gap-ms",
         [](TSimOptions& o, const std::string& v) { o.GapMs = static_cast<int>(ParseInteger(v, 1, 10000)); }},
        {"--new-station",
         [](TSimOptions& o, const std::string& v) { o.NewStationAfter = ParseNumber(v, 0, 1e6); }},
        {"--station-recall",
         [](TSimOptions& o, const std::string& v) { o.StationRecall = ParseNumber(v, 0, 1e6); }},
        {"--wireless",
         [](TSimOptions& o, const std::string& v) {
             o.Stations = static_cast<int>(ParseInteger(v, 0, 6));
             o.WirelessModule = true;
         }},
        {"--stat-date", [](TSimOptions& o, const std::string& v) { ParseStatDate(v, o); }},
        {"--corrupt-rate",
         [](TSimOptions& o, const std::string& v) { o.CorruptRate = ParseNumber(v, 0, 1); }},
        {"--drop-rate", [](TSimOptions& o, const std::string& v) { o.DropRate = ParseNumber(v, 0, 1); }},
        {"--delay-ms", [](TSimOptions& o,
                          const std::string& v) { o.DelayMs = static_cast<int>(ParseInteger(v, 0, 60000)); }},
        {"--baud", [](TSimOptions& o,
                      const std::string& v) { o.Baud = static_cast<int>(ParseInteger(v, 10, 10000000)); }},
        {"--seed",
         [](TSimOptions& o, const std::string& v) {
             o.Seed = static_cast<uint32_t>(ParseInteger(v, 0, 0xFFFFFFFF));
         }},
    };
    return options;
}

// Flags take no value. They are checked before the value options, so a name present in both tables
// would act as a flag.
const std::map<std::string, TFlagHandler>& FlagOptions() {
    static const std::map<std::string, TFlagHandler> options = {
        {"--multi-target", [](TSimOptions& o) { o.MultiTarget = true; }},
        {"--no-reset-reply", [](TSimOptions& o) { o.ResetReplies = false; }},
        {"--info-zero-prefix", [](TSimOptions& o) { o.InfoZeroPrefix = true; }},
        {"--no-wireless", [](TSimOptions& o) { o.WirelessModule = false; }},
        {"--ignore-writes", [](TSimOptions& o) { o.IgnoreWrites = true; }},
        {"--remote-control", [](TSimOptions& o) { o.RemoteControl = true; }},
    };
    return options;
}

} // namespace

// AExitCode is 2 for every failure and becomes 0 only for --help, which ends parsing at once even
// if later arguments are bad. The argument after a value option is always taken as its value, so
// "--link --seconds" sets the link path to "--seconds". With no arguments, the defaults of
// TSimOptions come back.
std::optional<TSimOptions> ParseSimOptions(int argc, char** argv, std::string& AMessage, int& AExitCode) {
    TSimOptions options;
    AExitCode = 2;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            AMessage = Usage;
            AExitCode = 0;
            return std::nullopt;
        }
        if (const auto flag = FlagOptions().find(name); flag != FlagOptions().end()) {
            flag->second(options);
            continue;
        }
        const auto option = ValueOptions().find(name);
        if (option == ValueOptions().end()) {
            AMessage = "Unknown option " + name + "\n" + Usage;
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            AMessage = "Option " + name + " needs a value\n";
            return std::nullopt;
        }
        // Advances i past the value so the loop does not read it as an option.
        const std::string value = argv[++i];
        try {
            option->second(options, value);
        } catch (const std::exception& e) {
            AMessage = "Bad value \"" + value + "\" for " + name + ": " + e.what() + "\n";
            return std::nullopt;
        }
    }
    return options;
}
