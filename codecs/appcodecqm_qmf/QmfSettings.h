#pragma once
// The codec's settings and their document "qm_qmf_application_codec_settings": the
// largest segment handed to the download and the firmware code a file must carry.
#include <cstdint>
#include <string>

struct TQmfSettings {
    static constexpr uint32_t MinSegmentSize = 1;
    static constexpr uint32_t MaxSegmentSize = 1u << 20;

    uint32_t SegmentSize = 256;
    // Empty: files of any firmware code are accepted.
    std::string ExpectedFirmwareCode = "FNO";

    // False for text that is not XML or lacks the root; present elements set their
    // fields, others stay.
    bool LoadXml(const std::string& AXmlUtf8);
    std::string SaveXml() const;
};
