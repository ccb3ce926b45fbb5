#pragma once
// One list of collections (the thread keeps one for reading, one for writing) with the
// lock that guards it. Everything leaves the store as a copy: the host takes a read
// collection's records out to distribute them, the thread takes a write collection's
// segments out to write them, so neither holds the lock while the other side works.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ComCollection.h"

// The segment periodic reading is about to read, and where it was found.
struct TComReadSegment {
    int Collection = -1;
    int SegmentCount = 0;
    int Segment = -1;
    int32_t SystemID = 0;
    TComCollectionMode Mode = cmRead;
    uint32_t Address = 0;
    int32_t Size = 0;
};

// A write collection's bytes, taken out to be written.
struct TComWriteJob {
    struct TSegment {
        uint32_t Address = 0;
        TBytes Data;
    };
    std::string ID;
    int32_t SystemID = 0;
    std::vector<TSegment> Segments;
};

// Why a write collection cannot be written now.
enum class TComWriteCheck : uint8_t { wcReady, wcNotFound, wcDisconnected, wcNoWriteFeature };

class TComCollectionStore {
public:
    explicit TComCollectionStore(const TComCollectionOwner& AOwner) : FOwner(AOwner) {}

    int Add(TComCollectionMode AMode, int32_t ASystemID, int32_t ABytesPerAddress);
    void Clear();
    void Delete(int CIndex);
    // Letter case counts.
    int Find(const std::string& AID) const;
    std::string ID(int CIndex) const;
    int Count() const;
    void SetBytesPerAddress(int32_t AValue);
    // Runs AFunc on collection CIndex under the lock; a default result when out of range.
    template <typename F> auto With(int CIndex, F AFunc) {
        std::lock_guard lock(FSync);
        using R = decltype(AFunc(FItems[0]));
        if (!FItems.Valid(CIndex))
            return R();
        return AFunc(FItems[CIndex]);
    }
    // Copies collection CIndex's records into ASnapshot and flushes them; false when out of range.
    bool TakeRecords(int CIndex, TComCollection& ASnapshot);

    // --- periodic reading (communication thread)
    // Advances round-robin to the next collection and segment worth reading. The flags are
    // set when the walk wraps over the collections or over a collection's segments.
    std::optional<TComReadSegment> NextReadSegment(bool& AWrappedCollections, bool& AWrappedSegments);
    // Stores a segment read from the target, unless the host rebuilt the collection meanwhile.
    bool StoreRead(const TComReadSegment& ASegment, std::span<const uint8_t> AData);

    // --- writing (communication thread)
    using TPick = std::function<int(const TComCollections&)>;
    using TCheck = std::function<TComWriteCheck(int32_t ASystemID)>;
    // The collection APick names is checked with ACheck; when ready its segments are copied
    // into AJob and it is cleared (and no longer closed), so the host may fill it again.
    TComWriteCheck TakeWrite(const TPick& APick, const TCheck& ACheck, TComWriteJob& AJob);
    // Picks the first closed write collection that has segments.
    static int FirstClosed(const TComCollections& AList);

private:
    const TComCollectionOwner& FOwner;
    mutable std::mutex FSync;
    TComCollections FItems;
    int32_t FReadIndex = -1; // collection last visited by periodic reading
};
