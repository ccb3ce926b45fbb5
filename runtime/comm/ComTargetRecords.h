#pragma once
// The communication thread's record of every target system it talks to, one per system
// ID, and the project file name whose folder holds the debug-information backups. One
// lock guards both; callers get copies or run a short function under it, never a
// reference that outlives the lock.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TargetInfo.h"

class TComTargetRecords {
public:
    // Runs AFunc on the system's record, created if missing (also by the host's queries).
    template <typename F> auto With(int32_t ASystemID, F AFunc) const {
        std::lock_guard lock(FSync);
        return AFunc(FRecords[FRecords.GetBySystemID(ASystemID, true)]);
    }
    // Runs AFunc on the system's record; AMissing when the system has none.
    template <typename F, typename R> R IfExists(int32_t ASystemID, R AMissing, F AFunc) const {
        std::lock_guard lock(FSync);
        const int index = FRecords.GetBySystemID(ASystemID, false);
        return index < 0 ? AMissing : AFunc(FRecords[index]);
    }
    // A copy of the system's record; none when it has no record.
    std::optional<TTargetSystem> Copy(int32_t ASystemID) const;
    // The system IDs of all records, in list order.
    std::vector<int32_t> SystemIDs() const;
    // The record at the round-robin index AIndex (wrapped into the list, then advanced):
    // its system ID and whether it is connected; none without records.
    std::optional<std::pair<int32_t, bool>> NextRecord(int32_t& AIndex) const;

    std::string ProjectFileName() const;
    void SetProjectFileName(const std::string& AValue);

private:
    mutable std::mutex FSync;
    mutable TTargetSystems FRecords; // GetBySystemID is not const, even when it only looks
    std::string FProjectFileName;
};
