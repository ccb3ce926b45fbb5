#pragma once
// The baud rates of the serial driver's configuration, by the index its documents store.
// Indexes 0..12 are the configurator's; faster lines come after them, so old files keep their
// meaning.
#include <array>

inline constexpr std::array<int, 16> kSerialBaudRates{
    110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 230400, 460800, 921600};
