#pragma once
// Keeps the unit's memory (configuration and statistics) in a small JSON file:
// {"format": "ferrino-sim-state", "version": 1, "memory": "<hex>"}.
#include <string>

class TUnitMemory;

// False with AError when the file cannot be read or is not a state file; the memory is
// then unchanged. A missing file is not an error (AMissing is set).
bool LoadUnitState(const std::string& APath, TUnitMemory& AMemory, bool& AMissing, std::string& AError);
bool SaveUnitState(const std::string& APath, const TUnitMemory& AMemory, std::string& AError);
