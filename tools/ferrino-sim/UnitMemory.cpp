/*
 * Every access goes byte by byte through U8 and SetU8, so each byte is range-checked on its own. A
 * 32-bit value that straddles the end keeps its bytes that lie inside and reads zeros for the
 * rest.
 */
#include "UnitMemory.h"

std::vector<uint8_t> TUnitMemory::Read(uint32_t AAddress, size_t ACount) const {
    // Bytes past the end come back as zero, so the result always holds ACount bytes.
    std::vector<uint8_t> data(ACount, 0);
    for (size_t i = 0; i < ACount; ++i)
        data[i] = U8(static_cast<uint32_t>(AAddress + i));
    return data;
}

void TUnitMemory::Write(uint32_t AAddress, std::span<const uint8_t> AData) {
    for (size_t i = 0; i < AData.size(); ++i)
        SetU8(static_cast<uint32_t>(AAddress + i), AData[i]);
}

uint8_t TUnitMemory::U8(uint32_t AAddress) const {
    return AAddress < FBytes.size() ? FBytes[AAddress] : 0;
}

uint16_t TUnitMemory::U16(uint32_t AAddress) const {
    // Low byte first: the bytes 0x34 then 0x12 read as 0x1234.
    return static_cast<uint16_t>(U8(AAddress) | (U8(AAddress + 1) << 8));
}

uint32_t TUnitMemory::U32(uint32_t AAddress) const {
    return static_cast<uint32_t>(U16(AAddress)) | (static_cast<uint32_t>(U16(AAddress + 2)) << 16);
}

void TUnitMemory::SetU8(uint32_t AAddress, uint8_t AValue) {
    if (AAddress < FBytes.size())
        FBytes[AAddress] = AValue;
}

void TUnitMemory::SetU16(uint32_t AAddress, uint16_t AValue) {
    SetU8(AAddress, static_cast<uint8_t>(AValue));
    SetU8(AAddress + 1, static_cast<uint8_t>(AValue >> 8));
}

void TUnitMemory::SetU32(uint32_t AAddress, uint32_t AValue) {
    SetU16(AAddress, static_cast<uint16_t>(AValue));
    SetU16(AAddress + 2, static_cast<uint16_t>(AValue >> 16));
}

void TUnitMemory::SetText(uint32_t AAddress, const std::string& AText, size_t ACount) {
    // Longer text is cut at ACount characters; shorter text is filled with spaces.
    for (size_t i = 0; i < ACount; ++i)
        SetU8(static_cast<uint32_t>(AAddress + i), i < AText.size() ? static_cast<uint8_t>(AText[i]) : ' ');
}

void TUnitMemory::Fill(uint32_t AFrom, uint32_t ATo, uint8_t AValue) {
    // Covers AFrom up to but not including ATo, and does nothing when ATo is not above AFrom.
    for (uint32_t a = AFrom; a < ATo; ++a)
        SetU8(a, AValue);
}
