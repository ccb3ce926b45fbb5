#pragma once
// Temporary files and child commands for the tests that write files other programs read.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

// A file in the test's temporary folder, removed afterwards.
class TTempFile {
public:
    explicit TTempFile(const std::string& AName)
        : FPath(
              (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_" + AName)).string()) {}
    ~TTempFile() { std::filesystem::remove(FPath); }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    const std::string& Path() const { return FPath; }
    void Write(const std::string& AText) const { std::ofstream(FPath, std::ios::binary) << AText; }
    std::string Read() const {
        std::ifstream file(FPath, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

private:
    std::string FPath;
};

// Standard output of a shell command.
inline std::string RunCommand(const std::string& ACommand) {
    std::string output;
    std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(ACommand.c_str(), "r"), pclose);
    if (!pipe)
        return output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get()))
        output.append(buffer, n);
    return output;
}

inline bool PythonAvailable() {
    return !RunCommand("command -v python3").empty();
}

// The rows of a CSV file as Python's csv module reads them, fields joined by "|".
inline std::string PythonCsvRows(const std::string& APath, char ADelimiter) {
    return RunCommand("python3 -c \"import csv,sys\nfor r in csv.reader(open(sys.argv[1], newline=''), "
                      "delimiter=sys.argv[2]): print('|'.join(r))\" '" +
                      APath + "' '" + std::string(1, ADelimiter) + "'");
}
