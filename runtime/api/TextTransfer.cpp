/*
 * Keeps the text computed by the first call of a two-call transfer, so the second call copies it;
 * each member holds the same mutex while it runs.
 */
#include "TextTransfer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

void TTextCache::Store(std::string AText, TPXBool AFlag) {
    // The length is handed out as int32_t, so a longer text is refused before the cache changes.
    if (AText.size() > static_cast<size_t>(INT32_MAX))
        throw std::length_error("text too long for the interface");
    std::lock_guard lock(FLock);
    FText = std::move(AText);
    FFlag = AFlag;
}

int32_t TTextCache::Length() const {
    std::lock_guard lock(FLock);
    return static_cast<int32_t>(FText.size());
}

void TTextCache::CopyTo(char* ABuffer, int32_t ACapacity) const {
    std::lock_guard lock(FLock);
    // A negative capacity copies nothing, and a capacity larger than the text copies only the
    // text: capacity 10 with a 4-byte text copies 4.
    size_t count = std::min(FText.size(), static_cast<size_t>(std::max(ACapacity, 0)));
    if (count)
        std::memcpy(ABuffer, FText.data(), count);
}

TPXBool TTextCache::Flag() const {
    std::lock_guard lock(FLock);
    return FFlag;
}
