#pragma once
// LZMA in the LZMA-alone layout: 5 property bytes, the uncompressed size as 8 bytes
// little-endian, then the LZMA data. Written with dictionary 8 MiB, 128 fast bytes,
// binary-tree match finder with 4-byte hashing, lc 3, lp 0, pb 2, no end marker.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Largest uncompressed size the decoder accepts unless the caller says otherwise.
inline constexpr size_t kLzmaDefaultMaxSize = size_t{256} << 20;

// False with the reason in AError when liblzma refuses.
bool LzmaAloneEncode(std::span<const uint8_t> AData, std::vector<uint8_t>& AOut, std::string& AError);
// Accepts a known size (with or without end marker) and the unknown size (all ones, end
// marker required). Refuses, with the reason in AError, data that is truncated or corrupt,
// a declared or actual size above AMaxSize, and dictionaries that need more than 256 MiB.
bool LzmaAloneDecode(std::span<const uint8_t> AData, std::vector<uint8_t>& AOut, std::string& AError,
                     size_t AMaxSize = kLzmaDefaultMaxSize);
