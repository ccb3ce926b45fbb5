#pragma once
// Debug information built by the runtime itself (from a "DDI" stream): owns every table
// and text that its TDebugInfo points to. Not copyable, since the structure points into it.
#include "IntfDebInfo.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class TDebugInfoData {
public:
    TDebugInfoData() = default;
    TDebugInfoData(const TDebugInfoData&) = delete;
    TDebugInfoData& operator=(const TDebugInfoData&) = delete;

    const TDebugInfo& Info() const { return FInfo; }
    TDebugInfo& Info() { return FInfo; }

    // A stable zero-terminated copy of AText for the structure's Text fields.
    const char* KeepText(std::string AText);

    // Owners of the tables; the structure's pointers are set by Publish.
    std::vector<TCompileUnitDescriptor> Units;
    std::deque<std::vector<TSymbolDescriptor>> UnitSymbols; // one per unit
    std::vector<TArrayDescriptor> Arrays;
    std::deque<std::vector<uint32_t>> ArrayDimensions; // one per array
    std::vector<TBitFieldDescriptor> BitFields;
    std::vector<TEnumerationDescriptor> Enumerations;
    std::deque<std::vector<TEnumerator>> EnumerationItems; // one per enumeration
    std::vector<TPointerDescriptor> Pointers;
    std::vector<TStructureDescriptor> Structures;
    std::deque<std::vector<TStructureMember>> StructureMembers; // one per structure

    // Points the structure and every descriptor at the owned tables. Call once all
    // tables are complete (growing a table afterwards moves it).
    void Publish();

private:
    TDebugInfo FInfo{};
    std::deque<std::string> FTexts;
};
