// Any file given to the data-item list's CSV import is read or refused; a list that was
// read exports a file that imports and exports again to the same bytes. The first two
// bytes choose delimiter, time column and time format, and the header lines (with the
// range lines first or last).
#include "RegionalSettings.h"
#include "model/DataItemList.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string TempPath(const char* AName) {
    const std::filesystem::path folder = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    return (folder / ("px_csvfuzz_" + std::to_string(getpid()) + "_" + AName)).string();
}

void WriteFile(const std::string& APath, std::string_view ABytes) {
    std::ofstream(APath, std::ios::binary | std::ios::trunc)
        .write(ABytes.data(), static_cast<std::streamsize>(ABytes.size()));
}

std::string ReadFile(const std::string& APath) {
    std::ifstream file(APath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TCSVSettings SettingsFrom(uint8_t AMode, uint8_t ALines) {
    static constexpr char Delimiters[] = {';', ',', '\t', ' '};
    TCSVSettings settings;
    settings.FDelimiter = Delimiters[AMode & 3];
    settings.FTimeColumn = AMode & 4;
    settings.FTimeFormat = AMode & 8 ? TTimeFormat::tfMilliseconds : TTimeFormat::tfFloatingPoint;
    settings.FTimeStartMode = TTimeStartMode::tsAbsolute;
    // Up to eight of the twelve header lines by bit, the range lines first or last.
    static constexpr int32_t Lines[2][8] = {{0, 1, 5, 7, 8, 10, 11, 6}, {10, 11, 0, 5, 6, 7, 8, 9}};
    const auto& order = Lines[(AMode >> 4) & 1];
    size_t used = 0;
    for (size_t bit = 0; bit < 8; ++bit)
        if (ALines & (1u << bit))
            settings.FLineConfigs[used++] = {order[bit], true};
    for (size_t i = used; i < settings.FLineConfigs.size(); ++i)
        settings.FLineConfigs[i] = {12, false};
    return settings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    if (ASize < 2)
        return 0;
    static const std::string input = TempPath("in.csv"), first = TempPath("first.csv"),
                             second = TempPath("second.csv");
    static const bool regional = [] {
        TRegionalSettings settings;
        settings.DecimalSeparator = '.';
        SetRegionalSettings(settings);
        return true;
    }();
    (void)regional;
    const TCSVSettings settings = SettingsFrom(AData[0], AData[1]);
    WriteFile(input, std::string_view(reinterpret_cast<const char*>(AData) + 2, ASize - 2));
    TDataItemList list;
    list.SetMaxImportItems(64);
    if (!list.ImportFromCSV(input, settings) || !list.ExportToCSV(first, settings))
        return 0;
    TDataItemList again;
    again.SetMaxImportItems(64);
    if (!again.ImportFromCSV(first, settings) || !again.ExportToCSV(second, settings) ||
        ReadFile(first) != ReadFile(second))
        std::abort();
    return 0;
}
