/*
 * Implements the project, item-collection and collection-owner interfaces in one object, so item
 * tests set target options, symbols and flags through public fields and then inspect what the code
 * under test did. Option queries return those fields, FindSymbol looks names up in FSymbols, and
 * WriteAndWait only records each request into Writes in call order. Read and write collection
 * calls go to the two real collections FRead and FWrite, each found only by its own ID at index 0.
 * Collections() hands out this object only while FHasThread is true, so clearing that field makes
 * the project report no collections.
 */
#pragma once
// A project for data item tests and benchmarks: target options, debug symbols and
// writes under the test's control, and one read and one write collection of the real
// collection classes.
#include "base/ItemCollections.h"
#include "comm/ComCollection.h"
#include "model/ItemProject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// A project with one read and one write collection of the real collection classes.
class TTestProject : public TItemProject, public TItemCollections, public TComCollectionOwner {
public:
    // Both collections get index 0 and this object as owner, which answers their CollectionLimits
    // calls.
    TTestProject()
        : FRead(std::make_unique<TComCollection>(cmRead, 0, this)),
          FWrite(std::make_unique<TComCollection>(cmWrite, 0, this)) {}

    // --- TItemProject
    int32_t BytesPerAddress() const override { return FBytesPerAddress; }
    TEndianness Endianness() const override { return FEndianness; }
    int32_t AddressWidth() const override { return FAddressWidth; }
    bool IsDebugInfo() const override { return FIsDebugInfo; }
    bool DebugInfoLoaded() const override { return FDebugInfoLoaded; }
    // Needs an exact key match in FSymbols. On a miss it returns false and leaves AInfo as it was.
    bool FindSymbol(const std::string& AFullSymbol, TSymbolInfo& AInfo) const override {
        auto found = FSymbols.find(AFullSymbol);
        if (found == FSymbols.end())
            return false;
        AInfo = found->second;
        return true;
    }
    TItemCollections* Collections() const override {
        // The method is const, but the interface returns a non-const pointer, hence the
        // const_cast.
        return FHasThread ? const_cast<TTestProject*>(this) : nullptr;
    }
    bool Connected() const override { return FConnected; }
    bool CanComRead() const override { return true; }
    bool CanComWrite() const override { return FCanWrite; }
    // Nothing is sent; data and mask are moved into Writes along with the address and delay.
    void WriteAndWait(uint32_t AAddress, std::vector<uint8_t> AData, std::vector<uint8_t> AMaskData,
                      int32_t ADelayMS) override {
        Writes.push_back({AAddress, std::move(AData), std::move(AMaskData), ADelayMS});
    }

    // --- TItemCollections
    int ReadCollectionFind(const std::string& AID) const override { return AID == FRead->ID() ? 0 : -1; }
    void ReadCollectionDataAdd(int, const TAddress& AAddress, int32_t ADataSize, int32_t ADataTypeByteSize,
                               TEndianness AEndianness) override {
        // A read carries no data, so an empty span is passed.
        FRead->DataAdd(AAddress, ADataSize, ADataTypeByteSize, AEndianness, {});
    }
    // Only FWrite's ID is found, at index 0. Any other ID gives -1.
    int WriteCollectionFind(const std::string& AID) const override { return AID == FWrite->ID() ? 0 : -1; }
    void WriteCollectionDataAdd(int, const TAddress& AAddress, int32_t ADataSize, int32_t ADataTypeByteSize,
                                TEndianness AEndianness, std::span<const uint8_t> AData) override {
        FWrite->DataAdd(AAddress, ADataSize, ADataTypeByteSize, AEndianness, AData);
    }
    // Finalize and close act on the single write collection, whatever index is passed.
    void WriteCollectionDataFinalize(int) override { FWrite->DataFinalize(); }
    void WriteCollectionClose(int) override { FWrite->SetClosed(true); }

    // --- TComCollectionOwner
    TComCollectionLimits CollectionLimits(int32_t) const override { return {}; }

    struct TWrite {
        uint32_t Address;
        std::vector<uint8_t> Data, Mask;
        int32_t DelayMS;
    };
    // One entry per WriteAndWait call, in call order.
    std::vector<TWrite> Writes;
    std::map<std::string, TSymbolInfo> FSymbols;
    std::unique_ptr<TComCollection> FRead, FWrite;
    int32_t FBytesPerAddress = 1;
    TEndianness FEndianness = endLittle;
    int32_t FAddressWidth = 4;
    bool FIsDebugInfo = false;
    bool FDebugInfoLoaded = false;
    bool FHasThread = true;
    bool FConnected = true;
    bool FCanWrite = true;
};
