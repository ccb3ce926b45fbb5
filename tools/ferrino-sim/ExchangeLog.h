#pragma once
// One line per exchange on the wire: request and reply in hex, and what they meant.
#include <cstdint>
#include <fstream>
#include <span>
#include <string>

class TExchangeLog {
public:
    // An empty path logs nothing. False with AError when the file cannot be opened.
    bool Open(const std::string& APath, std::string& AError);
    void Exchange(std::span<const uint8_t> ARequest, const std::string& AMeaning,
                  std::span<const uint8_t> AReply, const std::string& AOutcome);
    void Note(const std::string& AText);

    static std::string Hex(std::span<const uint8_t> AData);

private:
    std::ofstream FFile;
};
