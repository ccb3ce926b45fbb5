// The collection operations of the communication thread: the host's side (building,
// filling, fetching) and the thread's periodic reading and writing.
#include "ComMessages.h"
#include "ComThread.h"

namespace {
template <typename F>
auto WithCollection(std::recursive_mutex& ALock, TComCollections& AList, int CIndex, F AFunc) {
    std::lock_guard lock(ALock);
    using R = decltype(AFunc(AList[0]));
    if (!AList.Valid(CIndex))
        return R();
    return AFunc(AList[CIndex]);
}

// What the read and the write family share, each under its own lock.
int FindCollection(std::recursive_mutex& ALock, const TComCollections& AList, const std::string& AID) {
    std::lock_guard lock(ALock);
    return AList.FindByIDExact(AID);
}

std::string CollectionID(std::recursive_mutex& ALock, const TComCollections& AList, int CIndex) {
    std::lock_guard lock(ALock);
    return AList.Valid(CIndex) ? AList[CIndex].ID() : std::string();
}

void DeleteCollection(std::recursive_mutex& ALock, TComCollections& AList, int CIndex) {
    std::lock_guard lock(ALock);
    AList.Delete(CIndex);
}

int CollectionCount(std::recursive_mutex& ALock, const TComCollections& AList) {
    std::lock_guard lock(ALock);
    return AList.Count();
}
} // namespace

TComCollectionLimits TComThread::CollectionLimits(int32_t ASystemID) const {
    const TComProfileValues profile = ProfileOf(ASystemID);
    return {profile.DataFillIn, profile.MaxCollectionSize};
}

// --- read collections

int TComThread::ReadCollectionAdd(TComCollectionMode AMode, int32_t ASystemID) {
    if (AMode > cmBufferedRead)
        return -1;
    auto collection = std::make_unique<TComCollection>(AMode, ASystemID, this);
    collection->SetBytesPerAddress(BytesPerAddress());
    std::lock_guard lock(FReadColSync);
    return FReadCollections.Add(std::move(collection));
}

void TComThread::ReadCollectionClear() {
    std::lock_guard lock(FReadColSync);
    FReadCollections.Clear();
}

void TComThread::ReadCollectionDelete(int CIndex) {
    DeleteCollection(FReadColSync, FReadCollections, CIndex);
}

int TComThread::ReadCollectionFind(const std::string& AID) const {
    return FindCollection(FReadColSync, FReadCollections, AID);
}

std::string TComThread::ReadCollectionID(int CIndex) const {
    return CollectionID(FReadColSync, FReadCollections, CIndex);
}

void TComThread::ReadCollectionLock(int) {
    FReadColSync.lock();
}

void TComThread::ReadCollectionUnlock(int) {
    FReadColSync.unlock();
}

void TComThread::ReadCollectionFlush(int CIndex) {
    WithCollection(FReadColSync, FReadCollections, CIndex, [](TComCollection& c) { c.Flush(); });
}

void TComThread::ReadCollectionDataClear(int CIndex) {
    WithCollection(FReadColSync, FReadCollections, CIndex, [](TComCollection& c) { c.Clear(); });
}

void TComThread::ReadCollectionDataAdd(int CIndex, const TAddress& AAddress, int32_t ADataSize,
                                       int32_t ADataTypeByteSize, TEndianness AEndianness) {
    WithCollection(FReadColSync, FReadCollections, CIndex, [&](TComCollection& c) {
        c.DataAdd(AAddress, ADataSize, ADataTypeByteSize, AEndianness, {});
    });
}

void TComThread::ReadCollectionDataFinalize(int CIndex) {
    WithCollection(FReadColSync, FReadCollections, CIndex, [](TComCollection& c) { c.DataFinalize(); });
}

bool TComThread::ReadCollectionDataGet(int CIndex, const TAddress& AAddress, int32_t ADataSize,
                                       int32_t ADataTypeByteSize, TEndianness AEndianness, TValues& AData,
                                       TTimeStamps& ATimeStamps, bool& ADataModified) const {
    std::lock_guard lock(FReadColSync);
    if (!FReadCollections.Valid(CIndex))
        return false;
    return FReadCollections[CIndex].DataGet(AAddress, ADataSize, ADataTypeByteSize, AEndianness, AData,
                                            ATimeStamps, ADataModified);
}

bool TComThread::ReadCollectionHasData(int CIndex) const {
    std::lock_guard lock(FReadColSync);
    return FReadCollections.Valid(CIndex) && FReadCollections[CIndex].HasRecords();
}

int TComThread::ReadCollectionCount() const {
    return CollectionCount(FReadColSync, FReadCollections);
}

// --- write collections

int TComThread::WriteCollectionAdd(TComCollectionMode AMode, int32_t ASystemID) {
    if (AMode != cmWrite)
        return -1;
    auto collection = std::make_unique<TComCollection>(AMode, ASystemID, this);
    collection->SetBytesPerAddress(BytesPerAddress());
    std::lock_guard lock(FWriteColSync);
    return FWriteCollections.Add(std::move(collection));
}

void TComThread::WriteCollectionClear() {
    std::lock_guard lock(FWriteColSync);
    FWriteCollections.Clear();
}

void TComThread::WriteCollectionClose(int CIndex) {
    WithCollection(FWriteColSync, FWriteCollections, CIndex, [](TComCollection& c) { c.SetClosed(true); });
}

void TComThread::WriteCollectionDataAdd(int CIndex, const TAddress& AAddress, int32_t ADataSize,
                                        int32_t ADataTypeByteSize, TEndianness AEndianness,
                                        std::span<const uint8_t> AData) {
    WithCollection(FWriteColSync, FWriteCollections, CIndex, [&](TComCollection& c) {
        c.DataAdd(AAddress, ADataSize, ADataTypeByteSize, AEndianness, AData);
    });
}

void TComThread::WriteCollectionDataFinalize(int CIndex) {
    WithCollection(FWriteColSync, FWriteCollections, CIndex, [](TComCollection& c) { c.DataFinalize(); });
}

void TComThread::WriteCollectionDelete(int CIndex) {
    DeleteCollection(FWriteColSync, FWriteCollections, CIndex);
}

int TComThread::WriteCollectionFind(const std::string& AID) const {
    return FindCollection(FWriteColSync, FWriteCollections, AID);
}

std::string TComThread::WriteCollectionID(int CIndex) const {
    return CollectionID(FWriteColSync, FWriteCollections, CIndex);
}

void TComThread::WriteCollectionLock(int) {
    FWriteColSync.lock();
}

void TComThread::WriteCollectionUnlock(int) {
    FWriteColSync.unlock();
}

int TComThread::WriteCollectionCount() const {
    return CollectionCount(FWriteColSync, FWriteCollections);
}

// --- periodic reading and writing (communication thread)

namespace {
// Advances AIndex round-robin over ACount entries until AUsable accepts one; returns
// false when none does. AWrapped is set when the index wraps to 0.
template <typename F> bool AdvanceRoundRobin(int32_t& AIndex, int ACount, bool& AWrapped, F AUsable) {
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

bool TComThread::ReadNextCollectionItem() {
    int32_t systemID = 0, collectionIndex = -1, segmentCount = 0, segmentIndex = -1;
    uint32_t address = 0;
    int32_t size = 0;
    TComCollectionMode mode = cmRead;
    {
        std::lock_guard lock(FReadColSync);
        const int n = FReadCollections.Count();
        if (n == 0)
            return false;
        if (!AdvanceRoundRobin(FCollectionsReadIndex, n, FFirstReadCollection,
                               [&](int i) { return FReadCollections[i].Count() > 0; }))
            return false;
        TComCollection& collection = FReadCollections[FCollectionsReadIndex];
        int32_t readIndex = collection.ReadIndex();
        const bool found = AdvanceRoundRobin(readIndex, collection.Count(), FFirstReadCollectionSet,
                                             [&](int i) { return collection.Items(i).DataSize() > 0; });
        collection.SetReadIndex(readIndex);
        if (!found)
            return false;
        collectionIndex = FCollectionsReadIndex;
        segmentCount = collection.Count();
        segmentIndex = readIndex;
        systemID = collection.SystemID();
        mode = collection.Mode();
        address = collection.Items(readIndex).Address();
        size = collection.Items(readIndex).DataSize();
    }
    if (size <= 0 || !TargetReady(systemID) || !(EffectiveFeatures(systemID) & tfReadData))
        return false;
    FCollectionData.resize(static_cast<size_t>(size));
    bool ok = false;
    const int32_t attempts = ProfileOf(systemID).ReadRetryCount;
    for (int32_t i = 0; i < attempts && !ok; ++i)
        ok = ProtocolDataRead(systemID, address, FCollectionData);
    bool stored = false;
    if (ok) {
        std::lock_guard lock(FReadColSync);
        // The host may have rebuilt the collection while the read ran without the lock.
        if (FReadCollections.Valid(collectionIndex) && collectionIndex == FCollectionsReadIndex) {
            TComCollection& collection = FReadCollections[collectionIndex];
            if (collection.Count() == segmentCount && collection.ReadIndex() == segmentIndex &&
                collection.Items(segmentIndex).Address() == address &&
                collection.Items(segmentIndex).DataSize() == size)
                stored = collection.Items(segmentIndex).AddWholeData(FCollectionData, mode == cmRead);
        }
    }
    SetTargetComResult(systemID, ok);
    return stored;
}

bool TComThread::WriteCollectionSegments(TComCollection& ACollection) {
    const int32_t systemID = ACollection.SystemID();
    const int32_t attempts = ProfileOf(systemID).WriteRetryCount;
    bool failed = false;
    for (int i = 0; i < ACollection.Count() && !failed && !FAbortCommand; ++i) {
        const TComCollectionItem& segment = ACollection.Items(i);
        if (segment.DataSize() <= 0)
            continue;
        bool ok = false;
        for (int32_t a = 0; a < attempts && !ok; ++a) {
            ok = ProtocolDataWrite(systemID, segment.Address(), true, segment.LastRecord());
            ++FConnRun;
        }
        FIdle = !FProtocolCalled;
        failed = !ok;
    }
    const bool complete = !failed && !FAbortCommand;
    ACollection.Clear();
    return complete;
}

void TComThread::LogCollectionWritten(bool AResult, const std::string& AID) {
    if (AResult)
        SyncLog(lgInfo, ComMessages::Text("cominf_collection_written"));
    else
        SyncLog(lgError, ComMessages::Format(ComMessages::Text("comerr_collection_write"), AID));
}

bool TComThread::WriteNextClosedCollection() {
    // Declared before the lock: the log collected while writing is handed over only
    // after the lock is released, so a host filling a collection cannot block us.
    TDeferHandOvers defer(*this);
    std::lock_guard lock(FWriteColSync);
    int index = -1;
    for (int i = 0; i < FWriteCollections.Count() && index < 0; ++i) {
        const TComCollection& c = FWriteCollections[i];
        if (c.Mode() == cmWrite && c.Closed() && c.Count() > 0)
            index = i;
    }
    if (index < 0)
        return false;
    TComCollection& collection = FWriteCollections[index];
    const int32_t systemID = collection.SystemID();
    if (!TargetReady(systemID) || !(EffectiveFeatures(systemID) & tfWriteData))
        return false;
    const std::string id = collection.ID();
    SyncLog(lgInfo, ComMessages::Text("cominf_collection_writing"));
    const bool result = WriteCollectionSegments(collection);
    LogCollectionWritten(result, id);
    return result;
}

bool TComThread::WriteCollectionByID(const std::string& AID) {
    TDeferHandOvers defer(*this);
    std::lock_guard lock(FWriteColSync);
    const int index = FWriteCollections.FindByID(AID);
    if (index < 0) {
        SyncLog(lgError, ComMessages::Format(ComMessages::Text("comerr_collection"), AID));
        return false;
    }
    TComCollection& collection = FWriteCollections[index];
    const int32_t systemID = collection.SystemID();
    if (!TargetReady(systemID)) {
        LogDisconnected(systemID);
        return false;
    }
    if (!(EffectiveFeatures(systemID) & tfWriteData)) {
        SyncLog(lgError, ComMessages::Text("comerr_feature_write"));
        return false;
    }
    const std::string id = collection.ID();
    SyncLog(lgInfo, ComMessages::Text("cominf_collection_writing"));
    const bool result = WriteCollectionSegments(collection);
    LogCollectionWritten(result, id);
    return result;
}
