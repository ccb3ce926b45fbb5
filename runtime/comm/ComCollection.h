#pragma once
// Read and write collections: the memory ranges of many data items merged into a few
// segments, each one protocol transfer. Read segments keep time-stamped records of
// what was read; write segments carry the bytes to be written.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ComCommandParams.h"
#include "base/Address.h"
#include "base/ItemCollections.h"
#include "base/ItemTypes.h"

enum TComCollectionMode : uint8_t { cmRead = 0, cmBufferedRead = 1, cmWrite = 2 };

using TValues = std::vector<TBytes>;
using TTimeStamps = std::vector<double>;

// How segments of a system may be merged (from its communication profile).
struct TComCollectionLimits {
    int32_t DataFillIn = 3;
    int32_t MaxCollectionSize = 512;
};

// What a collection needs from the thread that owns it.
class TComCollectionOwner {
public:
    virtual TComCollectionLimits CollectionLimits(int32_t ASystemID) const = 0;

protected:
    ~TComCollectionOwner() = default;
};

class TComCollection;

// One segment: FRecordCount records of FDataSize bytes each, oldest first.
class TComCollectionItem {
public:
    explicit TComCollectionItem(TComCollection* AParent) : FParent(AParent) {}

    void Flush() { FRecordCount = 0; }
    void AddRecord();
    // Stores a whole segment read from the target; data of another length is refused.
    bool AddWholeData(std::span<const uint8_t> AData, bool AOverwrite);
    void AddPartialData(const TAddress& AAddress, std::span<const uint8_t> AData, int32_t ADataTypeByteSize,
                        TEndianness AEndianness);
    void ParamSet(uint32_t AAddress, int32_t ADataSize);
    void Assign(const TComCollectionItem& ASource);

    uint32_t Address() const { return FAddress; }
    int32_t DataSize() const { return FDataSize; }
    const TBytes& Data() const { return FData; }
    int32_t RecordCount() const { return FRecordCount; }
    const TTimeStamps& TimeStamps() const { return FTimeStamps; }
    // Byte range [Start, End) in the target's memory.
    int64_t StartByte() const;
    int64_t EndByte() const { return StartByte() + FDataSize; }
    // The newest record, empty without one.
    std::span<const uint8_t> LastRecord() const;

private:
    uint32_t FAddress = 0;
    TBytes FData;
    int32_t FDataSize = 0;
    int32_t FRecordCount = 0;
    TTimeStamps FTimeStamps;
    TComCollection* FParent;
};

class TComCollection final : public TReadSamples {
public:
    TComCollection(TComCollectionMode AMode, int32_t ASystemID, const TComCollectionOwner* AThread);

    void Clear();
    void Flush();
    void DataAdd(const TAddress& AAddress, int32_t ADataSize, int32_t ADataTypeByteSize,
                 TEndianness AEndianness, std::span<const uint8_t> AData);
    void DataFinalize();
    bool DataGet(const TAddress& AAddress, int32_t ADataSize, int32_t ADataTypeByteSize,
                 TEndianness AEndianness, TValues& AData, TTimeStamps& ATimestamps,
                 bool& ADataModified) const override;
    // Some segment holds a record (read since the last flush); without one every DataGet fails.
    bool HasRecords() const;
    void RecordRanges(std::vector<TByteRange>& ARanges) const override;
    int SegmentCount() const override { return Count(); }
    // Makes ASnapshot hold this collection's segments and records (its buffers reused),
    // then flushes the records here.
    void TakeRecords(TComCollection& ASnapshot);
    // A segment took a record since the last flush.
    void NoteRecord() { FRecordsPending = true; }

    int32_t BytesPerAddress() const override { return FBytesPerAddress; }
    void SetBytesPerAddress(int32_t AValue) { FBytesPerAddress = AValue < 1 ? 1 : AValue; }
    bool Closed() const { return FClosed; }
    void SetClosed(bool AValue) { FClosed = AValue; }
    const std::string& ID() const { return FID; }
    TComCollectionMode Mode() const { return FMode; }
    int32_t SystemID() const { return FSystemID; }
    int32_t ReadIndex() const { return FReadIndex; }
    void SetReadIndex(int32_t AValue) { FReadIndex = AValue; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TComCollectionItem& Items(int AIndex) { return *FItems.at(static_cast<size_t>(AIndex)); }
    const TComCollectionItem& Items(int AIndex) const { return *FItems.at(static_cast<size_t>(AIndex)); }

private:
    TComCollectionLimits Limits() const;

    int32_t FBytesPerAddress = 1;
    bool FClosed = false;
    // False only while no segment holds a record: the host's tick then takes nothing.
    bool FRecordsPending = false;
    std::string FID;
    std::vector<std::unique_ptr<TComCollectionItem>> FItems;
    TComCollectionMode FMode;
    int32_t FReadIndex = 0;
    const TComCollectionOwner* FThread;
    int32_t FSystemID;
};

// Owning list of collections.
class TComCollections {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    bool Valid(int AIndex) const { return AIndex >= 0 && AIndex < Count(); }
    TComCollection& operator[](int AIndex) { return *FItems.at(static_cast<size_t>(AIndex)); }
    const TComCollection& operator[](int AIndex) const { return *FItems.at(static_cast<size_t>(AIndex)); }
    int Add(std::unique_ptr<TComCollection> AItem);
    void Delete(int AIndex);
    void Clear() { FItems.clear(); }
    // Letter case ignored.
    int FindByID(const std::string& AID) const;
    // Letter case counts.
    int FindByIDExact(const std::string& AID) const;

private:
    std::vector<std::unique_ptr<TComCollection>> FItems;
};
