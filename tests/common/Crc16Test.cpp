/*
 * Checks a 16-bit CRC helper in two forms: the one-shot Crc16 and the table-driven TCrc16 class.
 * They are compared against published check values and against a plain bitwise reference written
 * in the test itself. The one-shot call takes data, length, start value and an optional
 * polynomial. The class fixes the polynomial, and its Update can be chained by passing the
 * previous result as the next start value.
 */
#include "Crc16.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {
const std::string_view kCheck = "123456789";
// Reinterprets the view's characters as unsigned bytes; no terminator is needed because every
// caller passes the length separately.
const auto* Bytes(std::string_view s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}
} // namespace

TEST(Crc16, CheckValuesForBothStartValues) {
    struct Case {
        uint16_t start, expected;
    } cases[] = {{0x0000, 0x31C3}, {0x8000, 0x8E71}};
    for (auto c : cases)
        EXPECT_EQ(Crc16(Bytes(kCheck), kCheck.size(), c.start), c.expected) << std::hex << c.start;
}

TEST(Crc16, RunningUpdateEqualsOneShot) {
    TCrc16 crc(0x1021);
    uint16_t running = crc.Update(0x8000, Bytes(kCheck), 4);
    // Feeding 4 bytes and then the remaining 5 must give the same result as hashing all 9 at once,
    // so Update keeps no hidden state beyond the value it returns.
    running = crc.Update(running, Bytes(kCheck) + 4, kCheck.size() - 4);
    EXPECT_EQ(running, 0x8E71);
}

TEST(Crc16, PolynomialIsAParameter) {
    // CRC-16/UMTS (poly 0x8005, MSB first, no reflection, start 0) check value.
    EXPECT_EQ(Crc16(Bytes(kCheck), kCheck.size(), 0, 0x8005), 0xFEE8);
    // A zero length with a null pointer is accepted and returns the start value unchanged.
    EXPECT_EQ(Crc16(nullptr, 0, 0x1234), 0x1234);
}

TEST(Crc16, TableStepsMatchTheBitwiseDefinitionForEveryLength) {
    // Reference definition: most significant bit first, no reflection and no final XOR. Each byte
    // enters the high half, then eight shift steps XOR in the polynomial whenever the top bit
    // falls out.
    auto bitwise = [](const std::vector<uint8_t>& data, uint16_t crc, uint16_t poly) {
        for (uint8_t byte : data) {
            crc = static_cast<uint16_t>(crc ^ (byte << 8));
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ poly)
                                     : static_cast<uint16_t>(crc << 1);
        }
        return crc;
    };
    std::vector<uint8_t> data;
    for (size_t length = 0; length < 40; ++length) {
        for (uint16_t poly : {uint16_t{0x1021}, uint16_t{0x8005}})
            for (uint16_t start : {uint16_t{0}, uint16_t{0x8000}, uint16_t{0xFFFF}})
                EXPECT_EQ(TCrc16(poly).Update(start, data.data(), data.size()), bitwise(data, start, poly))
                    << length << " " << poly << " " << start;
        // Appending after the checks means the first pass tests an empty buffer and the last a
        // 39-byte one; length * 37 + 11 wraps modulo 256.
        data.push_back(static_cast<uint8_t>(length * 37 + 11));
    }
}
