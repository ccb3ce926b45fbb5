/*
 * Keeps the process-wide map from 32-bit keys to live facades, with every member serialised by one
 * mutex. Add picks the next free non-zero key after the last one issued. Find, Remove and the
 * typed Find look keys up by the low 32 bits of the handle. TakeAll empties the table in one step
 * so the facades can be released after the lock is let go.
 */
#include "HandleTable.h"

#include <stdexcept>
#include <utility>

namespace {
// Only the low half counts: a handle of 0x100000005 finds key 5.
uint32_t Key(uint64_t AHandle) {
    return static_cast<uint32_t>(AHandle & 0xFFFFFFFFu);
}
} // namespace

uint64_t THandleTable::Add(std::shared_ptr<TPXFacade> AFacade) {
    std::lock_guard lock(FLock);
    // At most 0xFFFFFFFD entries get past this check, out of 0xFFFFFFFF non-zero keys, so the
    // search below always ends.
    if (FFacades.size() >= 0xFFFFFFFEu)
        throw std::length_error("handle table full");
    uint32_t key = FLast;
    // The search moves on from the last key issued and skips 0 and taken keys. Past 0xFFFFFFFF it
    // wraps to 0, which is skipped, so the next key is 1.
    do {
        ++key;
    } while (key == 0 || FFacades.contains(key));
    FLast = key;
    // The facade learns its handle before any other thread can find it in the map.
    AFacade->SetHandle(key);
    FFacades.emplace(key, std::move(AFacade));
    return key;
}

std::shared_ptr<TPXFacade> THandleTable::Find(uint64_t AHandle) const {
    std::lock_guard lock(FLock);
    auto it = FFacades.find(Key(AHandle));
    return it == FFacades.end() ? nullptr : it->second;
}

std::shared_ptr<TPXFacade> THandleTable::Remove(uint64_t AHandle) {
    std::lock_guard lock(FLock);
    auto it = FFacades.find(Key(AHandle));
    if (it == FFacades.end())
        return nullptr;
    auto facade = std::move(it->second);
    FFacades.erase(it);
    return facade;
}

std::unordered_map<uint32_t, std::shared_ptr<TPXFacade>> THandleTable::TakeAll() {
    std::lock_guard lock(FLock);
    // The map is swapped for an empty one, so the facades reach the caller still alive.
    return std::exchange(FFacades, {});
}

size_t THandleTable::Count() const {
    std::lock_guard lock(FLock);
    return FFacades.size();
}

THandleTable& HandleTable() {
    static THandleTable table;
    return table;
}
