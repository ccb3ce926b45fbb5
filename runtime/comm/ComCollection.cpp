/*
 * Groups the byte ranges of read or write items into segments. Each segment is a contiguous block
 * of target bytes that stores records, each record a copy of the block with its own timestamp.
 * DataAdd puts a new range into the first segment near enough to it, or opens a new segment;
 * DataFinalize then merges segments that have come within reach of each other. TakeRecords copies
 * the records into a snapshot collection and flushes its own, and DataGet returns an item's bytes
 * newest record first. TComCollections is an indexed list searched by identifier.
 */
#include "ComCollection.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "Clock.h"
#include "base/Identifiers.h"

namespace {

// Container of a bit field: decided by offset + width, never below the type's size.
int ContainerSize(const TAddress& AAddress, int32_t ADataTypeByteSize) {
    // Example: offset 3 with width 6 sums to 9 and needs 2 bytes; a 4-byte type raises that to 4.
    const int sum = AAddress.BitOffset + AAddress.BitWidth;
    int size = sum < 8 ? 1 : sum < 16 ? 2 : sum >= 32 ? 8 : 4;
    return std::clamp(std::max(size, static_cast<int>(ADataTypeByteSize)), 1, 8);
}

// Byte 0 is least significant, so bytes 34 12 (hex) read as 0x1234.
uint64_t ReadContainer(const uint8_t* AData, int ASize) {
    uint64_t value = 0;
    for (int i = ASize - 1; i >= 0; --i)
        value = (value << 8) | AData[i];
    return value;
}

// Inverse of ReadContainer: writes the lowest byte first, ASize bytes only.
void WriteContainer(uint8_t* AData, int ASize, uint64_t AValue) {
    for (int i = 0; i < ASize; ++i, AValue >>= 8)
        AData[i] = static_cast<uint8_t>(AValue);
}

struct TBitField {
    int Shift;
    uint64_t Mask; // already shifted into place
};

// Big-endian offsets count from the container's top bit. For a 2-byte container with offset 3 and
// width 4, little-endian gives shift 3 and mask 0x78, and big-endian gives shift 9 and mask
// 0x1E00. The width is capped at the container, and the shift is clamped so the field stays inside
// it.
TBitField FieldOf(const TAddress& AAddress, int AContainer, TEndianness AEndianness) {
    const int bits = AContainer * 8;
    const int width = std::min<int>(AAddress.BitWidth, bits);
    int shift = AEndianness == endBig ? bits - AAddress.BitOffset - width : AAddress.BitOffset;
    shift = std::clamp(shift, 0, bits - width);
    // A shift by 64 would be undefined, hence the separate all-ones case.
    const uint64_t ones = width >= 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
    return {shift, ones << shift};
}

bool IsBitField(const TAddress& AAddress) {
    return AAddress.BitOffset != 0 || AAddress.BitWidth != 0;
}

// Whether any bit field value differs between two images of the item.
bool FieldsDiffer(const TAddress& AAddress, int32_t ADataTypeByteSize, TEndianness AEndianness,
                  const uint8_t* A, const uint8_t* B, size_t ALength) {
    const int c = ContainerSize(AAddress, ADataTypeByteSize);
    const TBitField field = FieldOf(AAddress, c, AEndianness);
    // Only whole containers are compared; trailing bytes shorter than one container never count.
    for (size_t k = 0; (k + 1) * c <= ALength; ++k)
        if ((ReadContainer(A + k * c, c) & field.Mask) != (ReadContainer(B + k * c, c) & field.Mask))
            return true;
    return false;
}

} // namespace

// --- TComCollectionItem

int64_t TComCollectionItem::StartByte() const {
    return static_cast<int64_t>(FAddress) * FParent->BytesPerAddress();
}

// Records lie back to back, FDataSize bytes each, oldest first, so the last one is the newest.
std::span<const uint8_t> TComCollectionItem::LastRecord() const {
    if (FRecordCount <= 0 || FDataSize <= 0)
        return {};
    return {FData.data() + static_cast<size_t>(FRecordCount - 1) * FDataSize, static_cast<size_t>(FDataSize)};
}

void TComCollectionItem::AddRecord() {
    ++FRecordCount;
    FParent->NoteRecord();
    FTimeStamps.resize(static_cast<size_t>(FRecordCount));
    FData.resize(static_cast<size_t>(FDataSize) * static_cast<size_t>(FRecordCount));
}

// The data must be exactly one record long. With AOverwrite the newest record is replaced,
// otherwise a new one is appended; either way it gets a fresh timestamp.
bool TComCollectionItem::AddWholeData(std::span<const uint8_t> AData, bool AOverwrite) {
    if (FDataSize <= 0 || AData.size() != static_cast<size_t>(FDataSize))
        return false;
    if (FRecordCount == 0 || !AOverwrite)
        AddRecord();
    std::memcpy(FData.data() + static_cast<size_t>(FRecordCount - 1) * FDataSize, AData.data(), AData.size());
    FTimeStamps[static_cast<size_t>(FRecordCount - 1)] = PreciseNow();
    return true;
}

void TComCollectionItem::AddPartialData(const TAddress& AAddress, std::span<const uint8_t> AData,
                                        int32_t ADataTypeByteSize, TEndianness AEndianness) {
    // Ranges that start before the segment or run past its end are dropped without adding a
    // record.
    if (AData.empty() || AAddress.Value < FAddress)
        return;
    const int64_t start = static_cast<int64_t>(AAddress.Value) * FParent->BytesPerAddress();
    if (start + static_cast<int64_t>(AData.size()) > EndByte())
        return;
    if (FRecordCount == 0)
        AddRecord();
    // Offset within the newest record. With 2 bytes per address, a segment at address 0x10 (byte
    // 32) and data at 0x12 (byte 36) put the data at byte 4 of that record.
    const size_t offset =
        static_cast<size_t>(start - StartByte()) + static_cast<size_t>(FRecordCount - 1) * FDataSize;
    uint8_t* dest = FData.data() + offset;
    if (!IsBitField(AAddress)) {
        std::memcpy(dest, AData.data(), AData.size());
    } else {
        const int c = ContainerSize(AAddress, ADataTypeByteSize);
        const TBitField field = FieldOf(AAddress, c, AEndianness);
        for (size_t k = 0; (k + 1) * c <= AData.size(); ++k) {
            const uint64_t src = ReadContainer(AData.data() + k * c, c);
            const uint64_t old = ReadContainer(dest + k * c, c);
            WriteContainer(dest + k * c, c, (old & ~field.Mask) | (src & field.Mask));
        }
    }
    FTimeStamps[static_cast<size_t>(FRecordCount - 1)] = PreciseNow();
}

void TComCollectionItem::ParamSet(uint32_t AAddress, int32_t ADataSize) {
    const size_t newSize = static_cast<size_t>(std::max(ADataSize, 0));
    // Re-shaping keeps one record at most: older records no longer fit the new layout.
    FRecordCount = std::min(FRecordCount, newSize ? 1 : 0);
    FTimeStamps.resize(static_cast<size_t>(FRecordCount));
    // The buffer is cut to one record's size, matching the record count kept above.
    FData.resize(newSize);
    if (FDataSize <= 0) {
        std::fill(FData.begin(), FData.end(), 0);
    } else if (FDataSize < ADataSize) {
        if (AAddress >= FAddress) {
            std::fill(FData.begin() + FDataSize, FData.end(), 0);
        } else {
            const size_t d = std::min<size_t>(static_cast<size_t>(FAddress - AAddress) *
                                                  static_cast<size_t>(FParent->BytesPerAddress()),
                                              newSize);
            const size_t keep = std::min<size_t>(static_cast<size_t>(FDataSize), newSize - d);
            std::memmove(FData.data() + d, FData.data(), keep);
            std::fill(FData.begin(), FData.begin() + static_cast<std::ptrdiff_t>(d), 0);
            std::fill(FData.begin() + static_cast<std::ptrdiff_t>(d + keep), FData.end(), 0);
        }
    } else if (FDataSize > ADataSize) {
        std::fill(FData.begin(), FData.end(), 0);
    }
    FDataSize = static_cast<int32_t>(newSize);
    FAddress = AAddress;
}

void TComCollectionItem::Assign(const TComCollectionItem& ASource) {
    FAddress = ASource.FAddress;
    FDataSize = ASource.FDataSize;
    FRecordCount = ASource.FRecordCount;
    FTimeStamps = ASource.FTimeStamps;
    // Only the records: a flushed segment keeps its buffer, which nobody reads.
    const size_t used =
        static_cast<size_t>(std::max(FRecordCount, 0)) * static_cast<size_t>(std::max(FDataSize, 0));
    FData.assign(ASource.FData.begin(),
                 ASource.FData.begin() + static_cast<std::ptrdiff_t>(std::min(used, ASource.FData.size())));
}

// --- TComCollection

TComCollection::TComCollection(TComCollectionMode AMode, int32_t ASystemID,
                               const TComCollectionOwner* AThread)
    : FID(NewIdentifier()), FMode(AMode), FThread(AThread), FSystemID(ASystemID) {
    // Each collection gets a fresh identifier and starts with no segments, nothing pending and not
    // closed.
    Clear();
}

void TComCollection::Clear() {
    FItems.clear();
    FRecordsPending = false;
    FReadIndex = 0;
    FClosed = false;
}

// Skips the per-segment flush when nothing was recorded since the last one.
void TComCollection::Flush() {
    if (!FRecordsPending)
        return;
    for (auto& item : FItems)
        item->Flush();
    FRecordsPending = false;
}

TComCollectionLimits TComCollection::Limits() const {
    // Without an owning thread, the default limits apply.
    TComCollectionLimits limits = FThread ? FThread->CollectionLimits(FSystemID) : TComCollectionLimits{};
    if (FMode == cmWrite)
        limits.DataFillIn = 0; // never write bytes no item owns
    return limits;
}

void TComCollection::DataAdd(const TAddress& AAddress, int32_t ADataSize, int32_t ADataTypeByteSize,
                             TEndianness AEndianness, std::span<const uint8_t> AData) {
    if (ADataSize <= 0)
        return;
    const TComCollectionLimits limits = Limits();
    const int64_t s = static_cast<int64_t>(AAddress.Value) * FBytesPerAddress;
    const int64_t e = s + ADataSize;
    for (auto& item : FItems) {
        const int64_t u = item->StartByte(), t = item->EndByte();
        // A segment is reused when its range, widened by DataFillIn on each side, touches [s, e)
        // and the union stays below MaxCollectionSize. With fill-in 4, [100, 110) and a new [112,
        // 116) join into [100, 116), 16 bytes. Only the first such segment takes the data.
        if (u - limits.DataFillIn > e || t + limits.DataFillIn < s)
            continue;
        const int64_t lo = std::min(u, s), hi = std::max(t, e);
        if (hi - lo >= limits.MaxCollectionSize)
            continue;
        item->ParamSet(static_cast<uint32_t>(lo / FBytesPerAddress), static_cast<int32_t>(hi - lo));
        item->AddPartialData(AAddress, AData, ADataTypeByteSize, AEndianness);
        return;
    }
    // No segment fits, so a new one opens with exactly the item's size.
    auto item = std::make_unique<TComCollectionItem>(this);
    item->ParamSet(static_cast<uint32_t>(s / FBytesPerAddress), ADataSize);
    item->AddPartialData(AAddress, AData, ADataTypeByteSize, AEndianness);
    FItems.push_back(std::move(item));
}

void TComCollection::DataFinalize() {
    const TComCollectionLimits limits = Limits();
    size_t i = 0;
    while (i < FItems.size()) {
        TComCollectionItem& seg = *FItems[i];
        // A segment emptied by an earlier merge has no range to grow from.
        if (seg.DataSize() <= 0) {
            ++i;
            continue;
        }
        int64_t a = seg.StartByte(), b = seg.EndByte();
        bool merged = false;
        // Every later segment within reach is folded into seg, which widens [a, b) as it goes. seg
        // is scanned again while anything merged, so segments skipped before the widening get
        // another chance.
        for (size_t j = i + 1; j < FItems.size(); ++j) {
            TComCollectionItem& other = *FItems[j];
            if (other.DataSize() <= 0)
                continue;
            const int64_t u = other.StartByte(), t = other.EndByte();
            if (t < a - limits.DataFillIn || b + limits.DataFillIn < u)
                continue;
            const int64_t lo = std::min(a, u), hi = std::max(b, t);
            if (hi - lo >= limits.MaxCollectionSize)
                continue;
            seg.ParamSet(static_cast<uint32_t>(lo / FBytesPerAddress), static_cast<int32_t>(hi - lo));
            // Write mode copies the other segment's first record in as plain bytes at that
            // segment's own address; read mode lets those records go.
            if (FMode == cmWrite && other.RecordCount() > 0) {
                const std::span<const uint8_t> first(other.Data().data(),
                                                     static_cast<size_t>(other.DataSize()));
                seg.AddPartialData(TAddress{other.Address(), 0, 0}, first, 1, endLittle);
            }
            // The emptied segment is skipped by both loops and removed at the end.
            other.ParamSet(0, 0);
            a = lo;
            b = hi;
            merged = true;
        }
        if (!merged)
            ++i;
    }
    std::erase_if(FItems, [](const auto& item) { return item->DataSize() == 0; });
}

bool TComCollection::DataGet(const TAddress& AAddress, int32_t ADataSize, int32_t ADataTypeByteSize,
                             TEndianness AEndianness, TValues& AData, TTimeStamps& ATimestamps,
                             bool& ADataModified) const {
    const int64_t s = static_cast<int64_t>(AAddress.Value) * FBytesPerAddress;
    const size_t size = static_cast<size_t>(std::max(ADataSize, 0));
    // Picks the first segment with records that holds the whole requested range.
    const auto found = std::find_if(FItems.begin(), FItems.end(), [&](const auto& item) {
        return item->RecordCount() > 0 && item->StartByte() <= s &&
               s + static_cast<int64_t>(size) <= item->EndByte();
    });
    if (found == FItems.end())
        return false;
    const TComCollectionItem& seg = **found;
    const size_t count = static_cast<size_t>(seg.RecordCount());
    ADataModified = false;
    // AData keeps the caller's earlier bytes where the sizes allow, so each record is compared
    // with what the caller held at that position. For bit fields, only the field's bits count.
    AData.resize(count);
    for (auto& entry : AData)
        entry.resize(size, 0);
    ATimestamps.resize(count, 0.0);
    const size_t offset = static_cast<size_t>(s - seg.StartByte());
    for (size_t f = 0; f < count; ++f) {
        const uint8_t* src = seg.Data().data() + offset + f * static_cast<size_t>(seg.DataSize());
        // The newest record goes to entry 0: with 3 records, record 2 lands in entry 0 and record
        // 0 in entry 2.
        TBytes& dest = AData[count - 1 - f];
        if (std::equal(src, src + size, dest.begin()))
            continue;
        ADataModified = AAddress.BitWidth > 0
                            ? FieldsDiffer(AAddress, ADataTypeByteSize, AEndianness, src, dest.data(), size)
                            : true;
        std::copy(src, src + size, dest.begin());
    }
    for (size_t k = 0; k < count; ++k)
        ATimestamps[count - 1 - k] = seg.TimeStamps()[k];
    return true;
}

bool TComCollection::HasRecords() const {
    return std::any_of(FItems.begin(), FItems.end(),
                       [](const auto& AItem) { return AItem->RecordCount() > 0; });
}

void TComCollection::RecordRanges(std::vector<TByteRange>& ARanges) const {
    ARanges.clear();
    for (const auto& item : FItems)
        if (item->RecordCount() > 0)
            ARanges.push_back({item->StartByte(), item->EndByte()});
}

void TComCollection::TakeRecords(TComCollection& ASnapshot) {
    // Nothing read since the last take (most of the host's ticks): the snapshot has only to
    // hold no records, and its segments' layout does not matter without them.
    if (!FRecordsPending) {
        ASnapshot.Flush();
        return;
    }
    // Bytes per address is copied first, because the snapshot's segments compute their byte ranges
    // through the snapshot. Segment objects already in the snapshot are reused by position.
    ASnapshot.FBytesPerAddress = FBytesPerAddress;
    ASnapshot.FItems.resize(FItems.size());
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (!ASnapshot.FItems[i])
            ASnapshot.FItems[i] = std::make_unique<TComCollectionItem>(&ASnapshot);
        ASnapshot.FItems[i]->Assign(*FItems[i]);
    }
    ASnapshot.FRecordsPending = true;
    Flush();
}

// --- TComCollections

int TComCollections::Add(std::unique_ptr<TComCollection> AItem) {
    FItems.push_back(std::move(AItem));
    // Returns the index of the new entry; Delete shifts later indices down by one.
    return Count() - 1;
}

void TComCollections::Delete(int AIndex) {
    if (Valid(AIndex))
        FItems.erase(FItems.begin() + AIndex);
}

// Compares case-insensitively, character by character, and needs equal length; returns -1 when
// nothing matches. FindByIDExact below compares byte for byte.
int TComCollections::FindByID(const std::string& AID) const {
    const auto same = [&](const std::string& id) {
        return id.size() == AID.size() && std::equal(id.begin(), id.end(), AID.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
    };
    for (int i = 0; i < Count(); ++i)
        if (same(FItems[static_cast<size_t>(i)]->ID()))
            return i;
    return -1;
}

int TComCollections::FindByIDExact(const std::string& AID) const {
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<size_t>(i)]->ID() == AID)
            return i;
    return -1;
}
