#pragma once
// What data items and lists need from the project that owns their list: target
// options, debug information, the communication thread's collections, privileges
// and writes. The project implements it.
#include "base/Address.h"
#include "base/ItemTypes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TItemCollections;

// A symbol's properties as the debug information reports them.
struct TSymbolInfo {
    TAddress Address;
    TItemDataType DataType = idtI16;
    std::string CompileUnit;
    int32_t AddressWidth = 0;
    int32_t Count = 1;
    std::vector<std::pair<int32_t, std::string>> Aliases; // key, text
};

class TItemProject {
public:
    // Target options (Part of the project options): 1, endLittle and 1 are the defaults.
    virtual int32_t BytesPerAddress() const = 0;
    virtual TEndianness Endianness() const = 0;
    virtual int32_t AddressWidth() const = 0;
    // A debug-information project shows symbols in item display names.
    virtual bool IsDebugInfo() const = 0;

    virtual bool DebugInfoLoaded() const = 0;
    // False when the symbol does not exist.
    virtual bool FindSymbol(const std::string& AFullSymbol, TSymbolInfo& AInfo) const = 0;

    // The communication thread's collections; null without a thread.
    virtual TItemCollections* Collections() const = 0;
    // The project's system is connected on its thread.
    virtual bool Connected() const = 0;
    // The user holds the communication read / write privilege.
    virtual bool CanComRead() const = 0;
    virtual bool CanComWrite() const = 0;
    // Queues a write of data (with an optional mask of the bytes to change).
    virtual void WriteAndWait(uint32_t AAddress, std::vector<uint8_t> AData, std::vector<uint8_t> AMaskData,
                              int32_t ADelayMS) = 0;

protected:
    ~TItemProject() = default;
};
