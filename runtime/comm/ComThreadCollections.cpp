// The collection operations of the communication thread: the host's side (building,
// filling, taking out) and the thread's periodic reading and writing. The read and the
// write family are the same store operations on the thread's two stores.
#include "ComMessages.h"
#include "ComThread.h"

TComCollectionLimits TComThread::CollectionLimits(int32_t ASystemID) const {
    const TComProfileNumbers profile = ProfileOf(ASystemID);
    // Both limits come from the system's profile, read under the profile store's lock.
    return {profile.DataFillIn, profile.MaxCollectionSize};
}

// --- read collections

int TComThread::ReadCollectionAdd(TComCollectionMode AMode, int32_t ASystemID) {
    // Modes ordered after cmBufferedRead are refused with -1, so no store entry is made for them.
    return AMode > cmBufferedRead ? -1 : FReadStore.Add(AMode, ASystemID, BytesPerAddress());
}

void TComThread::ReadCollectionClear() {
    FReadStore.Clear();
}

void TComThread::ReadCollectionDelete(int CIndex) {
    FReadStore.Delete(CIndex);
}

int TComThread::ReadCollectionFind(const std::string& AID) const {
    return FReadStore.Find(AID);
}

std::string TComThread::ReadCollectionID(int CIndex) const {
    return FReadStore.ID(CIndex);
}

void TComThread::ReadCollectionFlush(int CIndex) {
    // An index outside the list does nothing; the change runs under the store's lock.
    FReadStore.With(CIndex, [](TComCollection& c) { c.Flush(); });
}

void TComThread::ReadCollectionDataClear(int CIndex) {
    FReadStore.With(CIndex, [](TComCollection& c) { c.Clear(); });
}

void TComThread::ReadCollectionDataAdd(int CIndex, const TAddress& AAddress, int32_t ADataSize,
                                       int32_t ADataTypeByteSize, TEndianness AEndianness) {
    FReadStore.With(CIndex, [&](TComCollection& c) {
        c.DataAdd(AAddress, ADataSize, ADataTypeByteSize, AEndianness, {});
    });
}

void TComThread::ReadCollectionDataFinalize(int CIndex) {
    FReadStore.With(CIndex, [](TComCollection& c) { c.DataFinalize(); });
}

bool TComThread::ReadCollectionTake(int CIndex, TComCollection& ASnapshot) {
    // The records are copied out and flushed in one step, so the host can hand them on without
    // holding the lock.
    return FReadStore.TakeRecords(CIndex, ASnapshot);
}

int TComThread::ReadCollectionCount() const {
    return FReadStore.Count();
}

// --- write collections

int TComThread::WriteCollectionAdd(TComCollectionMode AMode, int32_t ASystemID) {
    // Only cmWrite is accepted; any other mode gives -1.
    return AMode != cmWrite ? -1 : FWriteStore.Add(AMode, ASystemID, BytesPerAddress());
}

void TComThread::WriteCollectionClear() {
    FWriteStore.Clear();
}

void TComThread::WriteCollectionClose(int CIndex) {
    // A closed collection is the one WriteNextClosedCollection picks up to write.
    FWriteStore.With(CIndex, [](TComCollection& c) { c.SetClosed(true); });
}

void TComThread::WriteCollectionDataAdd(int CIndex, const TAddress& AAddress, int32_t ADataSize,
                                        int32_t ADataTypeByteSize, TEndianness AEndianness,
                                        std::span<const uint8_t> AData) {
    FWriteStore.With(CIndex, [&](TComCollection& c) {
        c.DataAdd(AAddress, ADataSize, ADataTypeByteSize, AEndianness, AData);
    });
}

void TComThread::WriteCollectionDataFinalize(int CIndex) {
    FWriteStore.With(CIndex, [](TComCollection& c) { c.DataFinalize(); });
}

void TComThread::WriteCollectionDelete(int CIndex) {
    FWriteStore.Delete(CIndex);
}

int TComThread::WriteCollectionFind(const std::string& AID) const {
    return FWriteStore.Find(AID);
}

std::string TComThread::WriteCollectionID(int CIndex) const {
    return FWriteStore.ID(CIndex);
}

int TComThread::WriteCollectionCount() const {
    return FWriteStore.Count();
}

// --- periodic reading and writing (communication thread)

bool TComThread::ReadNextCollectionItem() {
    // The two flags persist across passes and are handed to the store, which updates them as it
    // picks the next segment.
    const auto segment = FReadStore.NextReadSegment(FFirstReadCollection, FFirstReadCollectionSet);
    // No segment or an empty one means there is nothing to read in this pass.
    if (!segment || segment->Size <= 0)
        return false;
    const int32_t systemID = segment->SystemID;
    // An unready target or one without the read feature makes the pass end here without a
    // transfer.
    if (!TargetReady(systemID) || !(EffectiveFeatures(systemID) & tfReadData))
        return false;
    // The shared buffer is sized to the segment, for example 16 bytes for a 16-byte segment.
    FCollectionData.resize(static_cast<size_t>(segment->Size));
    // The transfer is retried up to the profile's read retry count.
    const TComError result = Transfers(systemID, ProfileOf(systemID).ReadRetryCount, [&] {
        return ProtocolDataRead(systemID, segment->Address, FCollectionData);
    });
    const bool ok = result == TComError::ceNone;
    // The host may have rebuilt the collection while the read ran without the lock.
    const bool stored = ok && FReadStore.StoreRead(*segment, FCollectionData);
    return stored;
}

TComWriteCheck TComThread::WriteCheck(int32_t ASystemID) const {
    if (!TargetReady(ASystemID))
        return TComWriteCheck::wcDisconnected;
    if (!(EffectiveFeatures(ASystemID) & tfWriteData))
        return TComWriteCheck::wcNoWriteFeature;
    return TComWriteCheck::wcReady;
}

bool TComThread::WriteJob(const TComWriteJob& AJob) {
    SyncLog(lgInfo, ComMessages::Text("cominf_collection_writing"));
    const int32_t attempts = ProfileOf(AJob.SystemID).WriteRetryCount;
    bool failed = false;
    // The segments are written in order, and the loop stops at the first failed segment or at an
    // abort.
    for (size_t i = 0; i < AJob.Segments.size() && !failed && !FAbortCommand; ++i) {
        const TComWriteJob::TSegment& segment = AJob.Segments[i];
        const TComError result = Transfers(AJob.SystemID, attempts, [&] {
            const TComError attempt = ProtocolDataWrite(AJob.SystemID, segment.Address, true, segment.Data);
            // FConnRun counts every write attempt, retries included.
            ++FConnRun;
            return attempt;
        });
        // The thread counts as idle when the last transfer made no protocol call.
        FIdle = !FProtocolCalled;
        failed = result != TComError::ceNone;
    }
    // An abort after the last segment still counts as incomplete and is logged as a failed write.
    const bool complete = !failed && !FAbortCommand;
    if (complete)
        SyncLog(lgInfo, ComMessages::Text("cominf_collection_written"));
    else
        SyncLog(lgError, ComMessages::Format(ComMessages::Text("comerr_collection_write"), AJob.ID));
    return complete;
}

bool TComThread::WriteNextClosedCollection() {
    TComWriteJob job;
    // The store picks the first closed collection and calls the check under its lock before
    // handing over the segments.
    const TComWriteCheck check = FWriteStore.TakeWrite(
        TComCollectionStore::FirstClosed, [this](int32_t ASystemID) { return WriteCheck(ASystemID); }, job);
    // A collection that cannot be written now stays closed and is tried again later.
    return check == TComWriteCheck::wcReady && WriteJob(job);
}

bool TComThread::WriteCollectionByID(const std::string& AID) {
    TComWriteJob job;
    const TComWriteCheck check =
        FWriteStore.TakeWrite([&](const TComCollections& AList) { return AList.FindByID(AID); },
                              [&](int32_t ASystemID) {
                                  // The system is noted inside the check, so LogDisconnected can
                                  // name it even though no job was taken out.
                                  job.SystemID = ASystemID;
                                  return WriteCheck(ASystemID);
                              },
                              job);
    switch (check) {
    case TComWriteCheck::wcReady:
        return WriteJob(job);
    case TComWriteCheck::wcNotFound:
        SyncLog(lgError, ComMessages::Format(ComMessages::Text("comerr_collection"), AID));
        return false;
    case TComWriteCheck::wcDisconnected:
        LogDisconnected(job.SystemID);
        return false;
    case TComWriteCheck::wcNoWriteFeature:
        SyncLog(lgError, ComMessages::Text("comerr_feature_write"));
        return false;
    }
    // Reached only for a check value outside the four handled above.
    return false;
}
