/*
 * Saves the unit's memory as one hex string inside a small JSON object and reads it back. Saving
 * writes two lowercase hex digits per byte into a temporary file and then renames that file over
 * the target. Loading finds the "format" and "memory" values by plain text search, checks the
 * format name and the length, and decodes every digit before it touches the memory.
 */
#include "StateFile.h"

#include "NumberText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "UnitMemory.h"

namespace {

constexpr const char* FormatName = "ferrino-sim-state";

// The text of a top-level "key": "value" pair; the file is ours, so no escapes occur.
bool StringValue(const std::string& AText, const std::string& AKey, std::string& AValue) {
    // Takes the first place the quoted key appears, then the next colon, then the next pair of
    // quotes. The "version" number is never read.
    const std::string marker = "\"" + AKey + "\"";
    auto pos = AText.find(marker);
    if (pos == std::string::npos)
        return false;
    pos = AText.find(':', pos + marker.size());
    if (pos == std::string::npos)
        return false;
    const auto open = AText.find('"', pos);
    if (open == std::string::npos)
        return false;
    const auto close = AText.find('"', open + 1);
    if (close == std::string::npos)
        return false;
    AValue = AText.substr(open + 1, close - open - 1);
    return true;
}

} // namespace

bool LoadUnitState(const std::string& APath, TUnitMemory& AMemory, bool& AMissing, std::string& AError) {
    AMissing = false;
    std::ifstream file(APath, std::ios::binary);
    if (!file) {
        // Only ENOENT marks the file as missing; any other error, such as a refused permission,
        // leaves AMissing false.
        AMissing = errno == ENOENT;
        AError = "Cannot read the state file " + APath + ": " + std::strerror(errno);
        return false;
    }
    std::stringstream content;
    content << file.rdbuf();
    const std::string text = content.str();
    std::string format, hex;
    if (!StringValue(text, "format", format) || format != FormatName || !StringValue(text, "memory", hex)) {
        AError = "The file " + APath + " is not a simulator state file";
        return false;
    }
    const size_t size = AMemory.Bytes().size();
    // Two digits per byte, so a file saved for a memory of another size is refused rather than
    // loaded in part.
    if (hex.size() != 2 * size) {
        AError = "The state file " + APath + " holds a memory of the wrong size";
        return false;
    }
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        const int high = HexDigitValue(hex[2 * i]), low = HexDigitValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) {
            AError = "The state file " + APath + " is damaged";
            return false;
        }
        bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    // Reached only after every digit has decoded, so a damaged file leaves the memory as it was.
    AMemory.Write(0, bytes);
    return true;
}

bool SaveUnitState(const std::string& APath, const TUnitMemory& AMemory, std::string& AError) {
    std::string hex;
    hex.reserve(2 * AMemory.Bytes().size());
    char digits[3];
    for (uint8_t b : AMemory.Bytes()) {
        std::snprintf(digits, sizeof(digits), "%02x", b);
        hex += digits;
    }
    // Written beside and renamed, so a crash never leaves half a file.
    const std::string temporary = APath + ".tmp";
    {
        // The enclosing block closes the stream before the rename. The state check catches a
        // failed open or a failed write.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << "{\n  \"format\": \"" << FormatName << "\",\n  \"version\": 1,\n  \"memory\": \"" << hex
             << "\"\n}\n";
        if (!file) {
            AError = "Cannot write the state file " + temporary + ": " + std::strerror(errno);
            return false;
        }
    }
    if (std::rename(temporary.c_str(), APath.c_str()) != 0) {
        AError = "Cannot replace the state file " + APath + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
