#pragma once
// Reads .qmf firmware files: a header line ";QMF code=<code> [key=value ...]" followed by
// Intel HEX records. Data is merged into contiguous runs and cut into segments.
#include "QmfSettings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TQmfSegment {
    uint32_t Address = 0;
    std::vector<uint8_t> Data;
    bool operator==(const TQmfSegment&) const = default;
};

struct TQmfDecodeResult {
    bool Ok = false;
    std::string Error; // names the file and the line
    std::vector<TQmfSegment> Segments;
};

// Files above this size are refused before they are read.
constexpr uint64_t kQmfMaxFileSize = 64u << 20;

TQmfDecodeResult DecodeQmfText(std::string_view AText, std::string_view AFileName,
                               const TQmfSettings& ASettings);
TQmfDecodeResult DecodeQmfFile(const std::string& APath, const TQmfSettings& ASettings);
