/*
 * Keeps the received program bytes in a map from address to byte. Addresses never written read
 * back as 0xFF, and the map's ascending address order drives the Intel HEX export. ToIntelHex
 * groups consecutive addresses into data records of at most 16 bytes. It writes an extended linear
 * address record whenever the upper 16 address bits change, and Dump writes that text to a file.
 */
#include "FirmwareStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

std::string HexRecord(uint8_t AType, uint16_t AAddress, const std::vector<uint8_t>& AData) {
    char text[16];
    // The checksum is the two's complement of the byte sum of count, address high, address low,
    // type and data, so all bytes of a record add up to zero modulo 256.
    uint8_t sum = static_cast<uint8_t>(AData.size() + (AAddress >> 8) + (AAddress & 0xFF) + AType);
    std::snprintf(text, sizeof(text), ":%02X%04X%02X", static_cast<unsigned>(AData.size()), AAddress, AType);
    std::string line = text;
    for (uint8_t b : AData) {
        std::snprintf(text, sizeof(text), "%02X", b);
        line += text;
        sum = static_cast<uint8_t>(sum + b);
    }
    std::snprintf(text, sizeof(text), "%02X\n", static_cast<uint8_t>(-sum));
    return line + text;
}

} // namespace

void TFirmwareStore::Write(uint32_t AAddress, std::span<const uint8_t> AData) {
    // Address arithmetic wraps at 32 bits, and a later write to the same address replaces the
    // earlier byte.
    for (size_t i = 0; i < AData.size(); ++i)
        FBytes[static_cast<uint32_t>(AAddress + i)] = AData[i];
}

std::vector<uint8_t> TFirmwareStore::Read(uint32_t AAddress, size_t ACount) const {
    std::vector<uint8_t> data(ACount, 0xFF);
    for (size_t i = 0; i < ACount; ++i) {
        const auto found = FBytes.find(static_cast<uint32_t>(AAddress + i));
        if (found != FBytes.end())
            data[i] = found->second;
    }
    return data;
}

std::string TFirmwareStore::ToIntelHex() const {
    std::string text;
    uint32_t upper = 0;
    bool upperWritten = false;
    std::vector<uint8_t> line;
    uint32_t lineStart = 0;
    auto flush = [&]() {
        if (line.empty())
            return;
        // A type-4 record carries the upper 16 address bits and is repeated only when a line
        // starts in another 64 KiB block; lines at 0x0001FFF0 and 0x00020000 each get one.
        if (!upperWritten || (lineStart >> 16) != upper) {
            upper = lineStart >> 16;
            upperWritten = true;
            text += HexRecord(4, 0, {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper)});
        }
        text += HexRecord(0, static_cast<uint16_t>(lineStart), line);
        line.clear();
    };
    for (const auto& [address, value] : FBytes) {
        // A new line starts at a gap in the addresses, after 16 bytes, or at a 64 KiB boundary;
        // bytes stored at 0x10 and 0x12 give two records.
        const bool continues = !line.empty() && address == lineStart + line.size();
        // A line never crosses a 64 KiB boundary, so its offset fits the record.
        if (!continues || line.size() == 16 || (address & 0xFFFF) == 0) {
            flush();
            lineStart = address;
        }
        line.push_back(value);
    }
    flush();
    // The end-of-file record closes the text even when the store is empty.
    return text + ":00000001FF\n";
}

bool TFirmwareStore::Dump(const std::string& APath, std::string& AError) const {
    std::ofstream file(APath, std::ios::binary | std::ios::trunc);
    // A failed open skips the write; a failed open or a failed write leaves the stream false and
    // is reported with errno's text.
    if (file)
        file << ToIntelHex();
    if (!file) {
        AError = "Cannot write the firmware dump " + APath + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
