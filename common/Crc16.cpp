#include "Crc16.h"

#include <map>
#include <memory>
#include <mutex>

TCrc16::TCrc16(uint16_t polynomial) : FPolynomial(polynomial) {
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ polynomial) : static_cast<uint16_t>(crc << 1);
        FTable[i] = crc;
    }
}

uint16_t TCrc16::Update(uint16_t crc, const uint8_t* data, size_t count) const {
    for (size_t i = 0; i < count; ++i)
        crc = static_cast<uint16_t>((crc << 8) ^ FTable[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}

uint16_t Crc16(const uint8_t* data, size_t count, uint16_t start, uint16_t polynomial) {
    static std::mutex tablesLock;
    static std::map<uint16_t, std::unique_ptr<TCrc16>> tables;
    const TCrc16* table;
    {
        std::lock_guard<std::mutex> guard(tablesLock);
        auto& slot = tables[polynomial];
        if (!slot)
            slot = std::make_unique<TCrc16>(polynomial);
        table = slot.get();
    }
    return table->Update(start, data, count);
}
