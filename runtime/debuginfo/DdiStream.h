#pragma once
// The unpacked "DDI" stream: the debug-information tables as little-endian 32-bit numbers
// and zero-terminated 8-bit names. Reading trusts nothing: every count is checked against
// the bytes that are really left before anything is allocated for it.
#include "DebugInfoData.h"
#include "DebugInfoTypeMarks.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

enum class TDdiReadResult { Ok, NotDdi, Malformed };

inline constexpr uint32_t kDdiStreamVersion = 2;

// Ok: AData holds the new tables (its structure's Version 0, no file name, the bytes per
// address of a version 2 stream) and AVersion the stream's version. Otherwise nothing is set.
TDdiReadResult ReadDdiStream(std::span<const uint8_t> AStream, std::unique_ptr<TDebugInfoData>& AData,
                             uint32_t& AVersion);

// Appends the stream of AInfo: every compile unit and symbol, of each type table only the
// entries AMarks reached (renumbered), and ABytesPerAddress.
void WriteDdiStream(const TDebugInfo& AInfo, const TTypeMarks& AMarks, uint32_t ABytesPerAddress,
                    std::vector<uint8_t>& AOut);
