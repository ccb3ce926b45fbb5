#pragma once
// Live facades by handle. Handles are never 0 and fit in 32 bits; a freed handle is
// not issued again before the counter wraps, so a stale handle is refused.
#include "PXFacade.h"

#include <memory>
#include <mutex>
#include <unordered_map>

class THandleTable {
public:
    uint64_t Add(std::shared_ptr<TPXFacade> AFacade);
    std::shared_ptr<TPXFacade> Find(uint64_t AHandle) const;
    template <typename T> std::shared_ptr<T> Find(uint64_t AHandle) const {
        auto facade = Find(AHandle);
        if (!facade || facade->Kind() != T::ClassKind)
            return nullptr;
        return std::static_pointer_cast<T>(facade);
    }
    // Takes the facade out of the table; the caller decides when it dies.
    std::shared_ptr<TPXFacade> Remove(uint64_t AHandle);
    // Empties the table, returning the facades so they die outside the lock.
    std::unordered_map<uint32_t, std::shared_ptr<TPXFacade>> TakeAll();
    size_t Count() const;

private:
    mutable std::mutex FLock;
    std::unordered_map<uint32_t, std::shared_ptr<TPXFacade>> FFacades;
    uint32_t FLast = 0;
};

THandleTable& HandleTable();
