#pragma once
// The packed debug-information image: an 8-byte header (total length, CRC-16 of the rest
// with start value 0, two zero bytes) followed by the "DDI" stream in the LZMA-alone layout.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class TPackedImageError { None, Size, Crc, Integrity };

inline constexpr size_t kPackedImageHeaderSize = 8;

// The largest stream an image of AImageSize bytes may unpack to: 16 MiB for images below
// 1 MiB (all the target can hold), sixteen times the image size above that.
size_t MaxUnpackedSize(size_t AImageSize);

// Size: shorter than the header or not the length the header states; Crc: checksum
// mismatch; Integrity: the LZMA data is corrupt or unpacks to more than MaxUnpackedSize.
TPackedImageError UnpackImage(std::span<const uint8_t> AImage, std::vector<uint8_t>& AStream);
// Appends the image of AStream to AOut. False with the reason when compression fails.
bool PackImage(std::span<const uint8_t> AStream, std::vector<uint8_t>& AOut, std::string& AError);
