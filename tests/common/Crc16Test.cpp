#include "Crc16.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {
const std::string_view kCheck = "123456789";
const auto* Bytes(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }
}  // namespace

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
    running = crc.Update(running, Bytes(kCheck) + 4, kCheck.size() - 4);
    EXPECT_EQ(running, 0x8E71);
}

TEST(Crc16, PolynomialIsAParameter) {
    // CRC-16/UMTS (poly 0x8005, MSB first, no reflection, start 0) check value.
    EXPECT_EQ(Crc16(Bytes(kCheck), kCheck.size(), 0, 0x8005), 0xFEE8);
    EXPECT_EQ(Crc16(nullptr, 0, 0x1234), 0x1234);
}
