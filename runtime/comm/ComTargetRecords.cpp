/*
 * Read access to the target records, each under FSync, handing out copies rather than references.
 */
#include "ComTargetRecords.h"

std::optional<TTargetSystem> TComTargetRecords::Copy(int32_t ASystemID) const {
    return IfExists(ASystemID, std::optional<TTargetSystem>(), [](const TTargetSystem& ARecord) {
        TTargetSystem copy;
        copy.Assign(ARecord);
        return std::optional<TTargetSystem>(std::move(copy));
    });
}

std::vector<int32_t> TComTargetRecords::SystemIDs() const {
    std::lock_guard lock(FSync);
    std::vector<int32_t> ids;
    for (int i = 0; i < FRecords.Count(); ++i)
        ids.push_back(FRecords[i].FSystemID);
    return ids;
}

// Round robin: an out-of-range index restarts at 0, and the index is left one past the record
// returned. Example: with three records and AIndex 3, record 0 is returned and AIndex becomes 1.
// Empty when there are no records.
std::optional<std::pair<int32_t, bool>> TComTargetRecords::NextRecord(int32_t& AIndex) const {
    std::lock_guard lock(FSync);
    if (FRecords.Count() == 0)
        return std::nullopt;
    if (AIndex >= FRecords.Count() || AIndex < 0)
        AIndex = 0;
    const TTargetSystem& record = FRecords[AIndex++];
    return std::make_pair(record.FSystemID, record.FTargetConnected);
}

std::string TComTargetRecords::ProjectFileName() const {
    std::lock_guard lock(FSync);
    return FProjectFileName;
}

void TComTargetRecords::SetProjectFileName(const std::string& AValue) {
    std::lock_guard lock(FSync);
    FProjectFileName = AValue;
}
