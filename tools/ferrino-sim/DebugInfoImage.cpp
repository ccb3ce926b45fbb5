/*
 * Loads the debug image file and patches memory reads that overlap its range.
 */
#include "DebugInfoImage.h"

#include "Crc16.h"

#include <fstream>
#include <iterator>

namespace {

constexpr size_t HeaderSize = 8;

} // namespace

bool TDebugInfoImage::Load(const std::string& APath, std::string& AError) {
    std::ifstream file(APath, std::ios::binary);
    if (!file) {
        AError = "Cannot read the debug information " + APath;
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file of exactly MaxSize bytes is refused; a failed load keeps the previous image.
    if (bytes.empty() || bytes.size() >= MaxSize) {
        AError = "The debug information " + APath + " must hold 1 byte to 1 MiB less one byte";
        return false;
    }
    FBytes = std::move(bytes);
    // Files of 8 bytes or fewer have nothing after the header and get checksum 0.
    FCrc = FBytes.size() > HeaderSize ? Crc16(FBytes.data() + HeaderSize, FBytes.size() - HeaderSize, 0) : 0;
    return true;
}

void TDebugInfoImage::Overlay(uint32_t AAddress, std::span<uint8_t> AData) const {
    for (size_t i = 0; i < AData.size(); ++i) {
        // 64-bit sums stop addresses near 0xFFFFFFFF from wrapping into the image.
        const uint64_t at = uint64_t{AAddress} + i;
        if (at >= FAddress && at - FAddress < FBytes.size())
            AData[i] = FBytes[static_cast<size_t>(at - FAddress)];
    }
}
