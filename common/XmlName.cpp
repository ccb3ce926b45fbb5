/*
 * Keeps each element name in one word holding the string's address plus an owned bit and a spare
 * flag bit. Shared names come from a process-wide set guarded by a mutex; the set holds at most
 * kPoolMaxNames names of up to kPoolMaxLength bytes and never removes any. Owned names are heap
 * strings freed on release. TXmlNameCache sits in front of the pool, so repeated names skip the
 * lock.
 */
#include "XmlName.h"

#include <memory>
#include <mutex>
#include <unordered_set>

namespace {

constexpr size_t kPoolMaxNames = 16384;
constexpr size_t kPoolMaxLength = 64;

const std::string kEmptyName;

std::mutex GXmlNamePoolLock;

// Elements of an unordered set keep their address, so pooled names stay valid.
std::unordered_set<std::string>& NamePool() {
    static std::unordered_set<std::string> pool;
    return pool;
}

const std::string* PoolLookup(std::string_view AName) {
    if (AName.size() > kPoolMaxLength)
        return nullptr;
    std::lock_guard<std::mutex> guard(GXmlNamePoolLock);
    std::unordered_set<std::string>& pool = NamePool();
    auto found = pool.find(std::string(AName));
    if (found != pool.end())
        return &*found;
    // Once the pool is full, names already in it are still found; only new ones are refused.
    if (pool.size() >= kPoolMaxNames)
        return nullptr;
    return &*pool.emplace(AName).first;
}

} // namespace

TXmlName::TXmlName() : FBits(reinterpret_cast<uintptr_t>(&kEmptyName)) {}

void TXmlName::Set(const std::string* AName, bool AOwned) {
    // The flag bit is carried over, so renaming a node keeps its dialect.
    FBits = reinterpret_cast<uintptr_t>(AName) | (AOwned ? kOwned : 0) | (FBits & kFlag);
}

void TXmlName::Release() {
    if (FBits & kOwned)
        std::unique_ptr<std::string>(reinterpret_cast<std::string*>(FBits & ~kTagBits));
    Set(&kEmptyName, false);
}

void TXmlName::Assign(std::string_view AName) {
    if (AName.empty()) {
        Release();
        return;
    }
    auto owned = std::make_unique<std::string>(AName); // before Release: AName may be this name
    Release();
    Set(owned.release(), true);
}

void TXmlName::AssignShared(const std::string* AName) {
    Release();
    Set(AName, false);
}

void TXmlName::CopyFrom(const TXmlName& ASource) {
    if (&ASource == this)
        return;
    // Owned names are copied into a new owned string, while pooled names only share the pointer.
    if (ASource.FBits & kOwned)
        Assign(ASource.Get());
    else
        AssignShared(&ASource.Get());
}

const std::string* TXmlNameCache::Intern(std::string_view AName) {
    // FSeen's keys view pooled strings, which never move or die, so the keys stay valid. Refused
    // names are not remembered and go back to the pool on every lookup.
    auto found = FSeen.find(AName);
    if (found != FSeen.end())
        return found->second;
    const std::string* pooled = PoolLookup(AName);
    if (pooled)
        FSeen.emplace(*pooled, pooled);
    return pooled;
}
