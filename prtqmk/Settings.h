#pragma once
// The protocol settings record and its XML document "quenmark_protocol_settings".
#include <cstdint>
#include <string>

enum TComProtoVirtualAddressing : uint8_t { vaNone = 0, vaFromInfo = 1, vaValue = 2 };

struct TSettings {
    static constexpr int32_t MinAddressRange = 1, MaxAddressRange = 4;
    static constexpr int32_t MinMsgSize = 10, MaxMsgSizeLimit = 2048;
    static constexpr int32_t MinErrorDelay = 0, MaxErrorDelay = 10000;

    int32_t AddressRange = 4;
    uint32_t BaseAddress = 0;
    uint16_t CRCPolynomial = 0x1021;
    uint16_t CRCStart = 0;
    int32_t MaxMsgSize = 256;
    int32_t ErrorDelay = 1000;
    // Stored as loaded; values other than 1 and 2 act as vaNone.
    TComProtoVirtualAddressing VirtualAddressing = vaNone;

    void SetBuiltInDefaults() { *this = TSettings(); }
    TComProtoVirtualAddressing Mode() const {
        return VirtualAddressing == vaFromInfo || VirtualAddressing == vaValue ? VirtualAddressing : vaNone;
    }

    // False for text that is not XML or lacks the root; present elements set their
    // fields (clamped), others stay.
    bool LoadXml(const std::string& AXmlUtf8);
    std::string SaveXml() const;
};
