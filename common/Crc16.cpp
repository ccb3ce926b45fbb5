/*
 * Table-driven CRC-16. Each TCrc16 builds eight 256-entry tables for its polynomial, and Update
 * takes eight bytes per step, then the rest one at a time. The free Crc16 function keeps one
 * instance per polynomial for the life of the process.
 */
#include "Crc16.h"

#include <map>
#include <memory>
#include <mutex>

TCrc16::TCrc16(uint16_t polynomial) : FPolynomial(polynomial) {
    for (unsigned i = 0; i < 256; ++i) {
        // FTable[0][i] runs byte i through eight shift steps, XORing in the polynomial whenever
        // the top bit leaves.
        uint16_t crc = static_cast<uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ polynomial)
                                 : static_cast<uint16_t>(crc << 1);
        FTable[0][i] = crc;
    }
    for (size_t k = 1; k < FTable.size(); ++k)
        for (unsigned i = 0; i < 256; ++i) {
            const uint16_t previous = FTable[k - 1][i];
            // Each further table advances the previous entry by one zero byte: it shifts out the
            // high byte and folds it back in through table 0.
            FTable[k][i] = static_cast<uint16_t>((previous << 8) ^ FTable[0][previous >> 8]);
        }
}

uint16_t TCrc16::Update(uint16_t crc, const uint8_t* data, size_t count) const {
    // Eight bytes per step: the first two meet the running CRC, the rest only their shift.
    while (count >= 8) {
        crc = static_cast<uint16_t>(FTable[7][(crc >> 8) ^ data[0]] ^ FTable[6][(crc & 0xFF) ^ data[1]] ^
                                    FTable[5][data[2]] ^ FTable[4][data[3]] ^ FTable[3][data[4]] ^
                                    FTable[2][data[5]] ^ FTable[1][data[6]] ^ FTable[0][data[7]]);
        data += 8;
        count -= 8;
    }
    // Handles the remaining 0 to 7 bytes; a count of 0 returns crc unchanged.
    for (size_t i = 0; i < count; ++i)
        crc = static_cast<uint16_t>((crc << 8) ^ FTable[0][((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}

uint16_t Crc16(const uint8_t* data, size_t count, uint16_t start, uint16_t polynomial) {
    // The usual polynomial without a lock; others built once each under the lock.
    static const TCrc16 standard(0x1021);
    if (polynomial == standard.Polynomial())
        return standard.Update(start, data, count);
    static std::mutex tablesLock;
    static std::map<uint16_t, std::unique_ptr<TCrc16>> tables;
    const TCrc16* table;
    {
        std::lock_guard<std::mutex> guard(tablesLock);
        // Entries are never removed, and unique_ptr keeps each table at a fixed address. So the
        // pointer stays valid after the lock is released, and Update only reads the table.
        auto& slot = tables[polynomial];
        if (!slot)
            slot = std::make_unique<TCrc16>(polynomial);
        table = slot.get();
    }
    return table->Update(start, data, count);
}
