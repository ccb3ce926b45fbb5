#pragma once
// What data items and lists need from the communication thread's read and write
// collections. The thread implements it with the same-named operations; reads reach the
// items as samples taken out of a collection, so no lock is held while they are handed out.
#include "Address.h"
#include "ItemTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Byte range [Start, End) of the target's memory.
struct TByteRange {
    int64_t Start = 0;
    int64_t End = 0;
};

// The records of one read collection, taken out for distribution to its items.
class TReadSamples {
public:
    // Entry 0 of AData and ATimeStamps receives the newest record.
    virtual bool DataGet(const TAddress& AAddress, int32_t ADataSize, int32_t ADataTypeByteSize,
                         TEndianness AEndianness, std::vector<std::vector<uint8_t>>& AData,
                         std::vector<double>& ATimeStamps, bool& ADataModified) const = 0;
    // The segments that hold a record, in segment order: DataGet finds nothing outside them
    // (none: distributing would change nothing).
    virtual void RecordRanges(std::vector<TByteRange>& ARanges) const = 0;
    // Item addresses count in units of this many bytes.
    virtual int32_t BytesPerAddress() const = 0;
    // All segments, with or without a record.
    virtual int SegmentCount() const = 0;

protected:
    ~TReadSamples() = default;
};

class TItemCollections {
public:
    virtual int ReadCollectionFind(const std::string& AID) const = 0;
    virtual void ReadCollectionDataAdd(int CIndex, const TAddress& AAddress, int32_t ADataSize,
                                       int32_t ADataTypeByteSize, TEndianness AEndianness) = 0;

    virtual int WriteCollectionFind(const std::string& AID) const = 0;
    virtual void WriteCollectionDataAdd(int CIndex, const TAddress& AAddress, int32_t ADataSize,
                                        int32_t ADataTypeByteSize, TEndianness AEndianness,
                                        std::span<const uint8_t> AData) = 0;
    virtual void WriteCollectionDataFinalize(int CIndex) = 0;
    virtual void WriteCollectionClose(int CIndex) = 0;

protected:
    ~TItemCollections() = default;
};
