#pragma once
// The packed debug information the unit keeps in its program memory, right after the
// application area. Its address, size and checksum go into the target-information block;
// uploads of that range return the image's bytes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TDebugInfoImage {
public:
    static constexpr uint32_t DefaultAddress = 0x00040000;
    static constexpr size_t MaxSize = 0x100000; // what the runtime still takes for debug information

    // Reads the image file; false with AError when it is missing, empty or too large.
    bool Load(const std::string& APath, std::string& AError);

    bool Empty() const { return FBytes.empty(); }
    uint32_t Address() const { return FAddress; }
    uint32_t Size() const { return static_cast<uint32_t>(FBytes.size()); }
    // CRC-16 (0x1021, start 0) over everything after the image's 8-byte header, as the
    // firmware build stores it beside address and size.
    uint32_t Crc() const { return FCrc; }

    // Replaces the bytes of AData (read from AAddress) that lie inside the image.
    void Overlay(uint32_t AAddress, std::span<uint8_t> AData) const;

private:
    uint32_t FAddress = DefaultAddress;
    uint32_t FCrc = 0;
    std::vector<uint8_t> FBytes;
};
