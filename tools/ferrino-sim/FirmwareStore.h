#pragma once
// The unit's program memory: what the boot loader received, read back by upload and
// written out as Intel HEX for inspection.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

class TFirmwareStore {
public:
    void Write(uint32_t AAddress, std::span<const uint8_t> AData);
    // Erased flash reads as 0xFF.
    std::vector<uint8_t> Read(uint32_t AAddress, size_t ACount) const;
    bool Empty() const { return FBytes.empty(); }
    size_t Size() const { return FBytes.size(); }
    // Contiguous runs as Intel HEX (extended linear address records, 16 data bytes a line).
    std::string ToIntelHex() const;
    // Writes ToIntelHex to the file; false with AError on failure.
    bool Dump(const std::string& APath, std::string& AError) const;

private:
    std::map<uint32_t, uint8_t> FBytes;
};
