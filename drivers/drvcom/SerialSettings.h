#pragma once
// The serial driver's settings and their document "serial_driver_configuration":
// port name, index values for baud rate, data bits, stop bits and parity, and the two
// time-outs in milliseconds.
#include "SerialPort.h"

#include <cstdint>
#include <string>

struct TSerialSettings {
    static constexpr int MinReadTimeout = 10, MaxReadTimeout = 10000;
    static constexpr int MinInterByteTimeout = 1, MaxInterByteTimeout = 10000;
    static constexpr int MaxResetDelay = 60;

    std::string Port;
    int BaudRate = 9; // index: 38400 Bd
    int DataBits = 1; // index: 8 bits
    int StopBits = 0; // index: 1 bit
    int Parity = 0;   // index: none
    int ReadTimeout = 1000;
    int InterByteTimeout = 5;
    // Seconds the unit needs after a reset (reported as the driver's reset delay).
    int ResetDelay = 2;

    // False for text that is not XML or lacks the root; present elements set their
    // fields, others stay.
    bool LoadXml(const std::string& AXmlUtf8);
    std::string SaveXml() const;
    // The line settings the indexes stand for; false with a reason for an index out of range.
    bool ToLineConfig(TSerialLineConfig& AConfig, std::string& AError) const;
};
