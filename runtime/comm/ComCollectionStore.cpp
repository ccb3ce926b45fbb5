/*
 * Implements the locked list of collections: every method holds FSync for its whole body, so the
 * host changing the list and the communication thread reading from it never see it half-changed.
 * Periodic reading takes two calls. NextReadSegment picks the next collection and segment
 * round-robin and returns a copy of where it found them. StoreRead then checks that copy against
 * the list again, because the lock is not held between the two calls. TakeWrite copies a write
 * collection's newest records into a job and clears the collection while holding the lock once.
 */
#include "ComCollectionStore.h"

// The collection is built and configured before the lock is taken; only the insert into the shared
// list needs it.
int TComCollectionStore::Add(TComCollectionMode AMode, int32_t ASystemID, int32_t ABytesPerAddress) {
    auto collection = std::make_unique<TComCollection>(AMode, ASystemID, &FOwner);
    collection->SetBytesPerAddress(ABytesPerAddress);
    std::lock_guard lock(FSync);
    return FItems.Add(std::move(collection));
}

void TComCollectionStore::Clear() {
    std::lock_guard lock(FSync);
    FItems.Clear();
}

void TComCollectionStore::Delete(int CIndex) {
    std::lock_guard lock(FSync);
    FItems.Delete(CIndex);
}

int TComCollectionStore::Find(const std::string& AID) const {
    std::lock_guard lock(FSync);
    return FItems.FindByIDExact(AID);
}

std::string TComCollectionStore::ID(int CIndex) const {
    std::lock_guard lock(FSync);
    // An out-of-range index gives an empty string here instead of the exception that at() inside
    // operator[] would throw.
    return FItems.Valid(CIndex) ? FItems[CIndex].ID() : std::string();
}

int TComCollectionStore::Count() const {
    std::lock_guard lock(FSync);
    return FItems.Count();
}

// Each collection's setter raises values below 1 to 1, so a store-wide 0 becomes 1 everywhere.
void TComCollectionStore::SetBytesPerAddress(int32_t AValue) {
    std::lock_guard lock(FSync);
    for (int i = 0; i < FItems.Count(); ++i)
        FItems[i].SetBytesPerAddress(AValue);
}

bool TComCollectionStore::TakeRecords(int CIndex, TComCollection& ASnapshot) {
    std::lock_guard lock(FSync);
    if (!FItems.Valid(CIndex))
        return false;
    FItems[CIndex].TakeRecords(ASnapshot);
    return true;
}

namespace {
// Advances AIndex round-robin over ACount entries until AUsable accepts one; returns
// false when none does. AWrapped is set when the index wraps to 0.
template <typename F> bool AdvanceRoundRobin(int32_t& AIndex, int ACount, bool& AWrapped, F AUsable) {
    // Tries at most ACount entries, so ACount 0 returns false and leaves AIndex as it was. Example
    // with ACount 3: AIndex 2 steps to 3, wraps to 0 and sets AWrapped, then 1 and 2 are tried.
    // AIndex -1 steps to 0 without wrapping. AWrapped is only ever set, so callers must reset it
    // themselves.
    for (int tried = 0; tried < ACount; ++tried) {
        if (++AIndex >= ACount) {
            AIndex = 0;
            AWrapped = true;
        }
        if (AUsable(AIndex))
            return true;
    }
    return false;
}
} // namespace

std::optional<TComReadSegment> TComCollectionStore::NextReadSegment(bool& AWrappedCollections,
                                                                    bool& AWrappedSegments) {
    std::lock_guard lock(FSync);
    // Collections without segments are skipped. FReadIndex keeps its new position even when the
    // call ends in nullopt.
    if (!AdvanceRoundRobin(FReadIndex, FItems.Count(), AWrappedCollections,
                           [&](int i) { return FItems[i].Count() > 0; }))
        return std::nullopt;
    TComCollection& collection = FItems[FReadIndex];
    // Each collection resumes its segment walk from its own ReadIndex. That index is saved even
    // when no segment has data; the next call then moves on to the next collection.
    int32_t segment = collection.ReadIndex();
    const bool found = AdvanceRoundRobin(segment, collection.Count(), AWrappedSegments,
                                         [&](int i) { return collection.Items(i).DataSize() > 0; });
    collection.SetReadIndex(segment);
    if (!found)
        return std::nullopt;
    // The segment count, address and size travel with the result so StoreRead can tell whether the
    // host rebuilt the collection in the meantime.
    return TComReadSegment{FReadIndex,
                           collection.Count(),
                           segment,
                           collection.SystemID(),
                           collection.Mode(),
                           collection.Items(segment).Address(),
                           collection.Items(segment).DataSize()};
}

bool TComCollectionStore::StoreRead(const TComReadSegment& ASegment, std::span<const uint8_t> AData) {
    std::lock_guard lock(FSync);
    // Data is refused when the walk has moved to another collection or the index no longer exists.
    if (!FItems.Valid(ASegment.Collection) || ASegment.Collection != FReadIndex)
        return false;
    TComCollection& collection = FItems[ASegment.Collection];
    if (collection.Count() != ASegment.SegmentCount || collection.ReadIndex() != ASegment.Segment)
        return false;
    TComCollectionItem& segment = collection.Items(ASegment.Segment);
    if (segment.Address() != ASegment.Address || segment.DataSize() != ASegment.Size)
        return false;
    // The overwrite flag is true only for cmRead collections. AddWholeData also refuses data of
    // another length.
    return segment.AddWholeData(AData, ASegment.Mode == cmRead);
}

// Returns the first match in list order, or -1; TakeWrite turns -1 into wcNotFound through Valid.
int TComCollectionStore::FirstClosed(const TComCollections& AList) {
    for (int i = 0; i < AList.Count(); ++i) {
        const TComCollection& c = AList[i];
        if (c.Mode() == cmWrite && c.Closed() && c.Count() > 0)
            return i;
    }
    return -1;
}

// APick and ACheck run while FSync is held. Since std::mutex is not recursive, they must not call
// back into this store.
TComWriteCheck TComCollectionStore::TakeWrite(const TPick& APick, const TCheck& ACheck, TComWriteJob& AJob) {
    std::lock_guard lock(FSync);
    const int index = APick(FItems);
    if (!FItems.Valid(index))
        return TComWriteCheck::wcNotFound;
    TComCollection& collection = FItems[index];
    const TComWriteCheck check = ACheck(collection.SystemID());
    if (check != TComWriteCheck::wcReady)
        return check;
    AJob.ID = collection.ID();
    AJob.SystemID = collection.SystemID();
    AJob.Segments.clear();
    for (int i = 0; i < collection.Count(); ++i) {
        const TComCollectionItem& segment = collection.Items(i);
        // Segments with no size are skipped. Each kept segment contributes only its newest record,
        // so a segment without records yields empty data.
        if (segment.DataSize() > 0) {
            const auto record = segment.LastRecord();
            AJob.Segments.push_back({segment.Address(), TBytes(record.begin(), record.end())});
        }
    }
    collection.Clear();
    return TComWriteCheck::wcReady;
}
