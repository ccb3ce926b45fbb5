#pragma once
// Whole binary files written in one go.
#include <cstdint>
#include <span>
#include <string>

// Replaces AFileName's content by ABytes. False when the file could not be created or
// written completely; AError then holds the system's reason.
bool WriteFileBytes(const std::string& AFileName, std::span<const uint8_t> ABytes, std::string& AError);
