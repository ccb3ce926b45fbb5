#pragma once
// The unit's byte-addressed variable memory, little-endian. Accesses outside the memory
// read as zero and are ignored when written, as the unit's address decoder does.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "DeviceMap.h"

class TUnitMemory {
public:
    TUnitMemory() { FBytes.fill(0); }

    std::vector<uint8_t> Read(uint32_t AAddress, size_t ACount) const;
    void Write(uint32_t AAddress, std::span<const uint8_t> AData);

    uint8_t U8(uint32_t AAddress) const;
    uint16_t U16(uint32_t AAddress) const;
    uint32_t U32(uint32_t AAddress) const;
    int16_t I16(uint32_t AAddress) const { return static_cast<int16_t>(U16(AAddress)); }
    int32_t I32(uint32_t AAddress) const { return static_cast<int32_t>(U32(AAddress)); }

    void SetU8(uint32_t AAddress, uint8_t AValue);
    void SetU16(uint32_t AAddress, uint16_t AValue);
    void SetU32(uint32_t AAddress, uint32_t AValue);
    void SetI16(uint32_t AAddress, int16_t AValue) { SetU16(AAddress, static_cast<uint16_t>(AValue)); }
    void SetI32(uint32_t AAddress, int32_t AValue) { SetU32(AAddress, static_cast<uint32_t>(AValue)); }
    // Blank-padded text of ACount characters.
    void SetText(uint32_t AAddress, const std::string& AText, size_t ACount);
    void Fill(uint32_t AFrom, uint32_t ATo, uint8_t AValue);

    std::span<const uint8_t> Bytes() const { return FBytes; }
    std::span<uint8_t> Bytes() { return FBytes; }

private:
    std::array<uint8_t, DeviceMap::MemorySize> FBytes;
};
