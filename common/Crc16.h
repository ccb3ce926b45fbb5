#pragma once
// CRC-16, most significant bit first, no reflection, no final XOR; the polynomial
// and the start value are parameters (the wire protocol takes both from settings).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class TCrc16 {
public:
    explicit TCrc16(uint16_t polynomial = 0x1021);

    uint16_t Polynomial() const { return FPolynomial; }
    // Continues a running CRC over the bytes.
    uint16_t Update(uint16_t crc, const uint8_t* data, size_t count) const;
    uint16_t Compute(uint16_t start, const uint8_t* data, size_t count) const {
        return Update(start, data, count);
    }
    uint16_t Compute(uint16_t start, std::span<const uint8_t> data) const {
        return Update(start, data.data(), data.size());
    }

private:
    uint16_t FPolynomial;
    // FTable[k][b]: the CRC of byte b followed by k zero bytes (slicing by eight).
    std::array<std::array<uint16_t, 256>, 8> FTable;
};

// One-shot form; the table for the polynomial is built once per distinct polynomial in use.
uint16_t Crc16(const uint8_t* data, size_t count, uint16_t start, uint16_t polynomial = 0x1021);
