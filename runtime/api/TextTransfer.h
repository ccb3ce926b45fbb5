#pragma once
// Two-call text transfer: the first call (Buffer null) computes the text for the named
// object, keeps it in the export's own cache and reports its byte length; the second
// call copies from that cache without computing again.
#include "ExportFrame.h"

#include <mutex>
#include <string>

class TTextCache {
public:
    void Store(std::string AText, TPXBool AFlag);
    int32_t Length() const;
    // Copies at most ACapacity bytes, no terminator.
    void CopyTo(char* ABuffer, int32_t ACapacity) const;
    TPXBool Flag() const;

private:
    mutable std::mutex FLock;
    std::string FText;
    TPXBool FFlag = pxFalse;
};

struct TTextResult {
    std::string Text;
    TPXBool Flag = pxFalse;
};

// ACompute(T&) returns a TTextResult; AFlag receives the cached flag when not null.
template <typename T, typename F>
TPXResult TextTransfer(TTextCache& ACache, uint64_t AHandle, char* ABuffer, int32_t* ASize, TPXBool* AFlag,
                       F&& ACompute, TExportSite ASite = __builtin_FUNCTION()) noexcept {
    return WithFacade<T>(
        AHandle,
        [&](T& AFacade) {
            if (!ASize)
                return false;
            if (ABuffer) {
                ACache.CopyTo(ABuffer, *ASize);
            } else {
                TTextResult result = ACompute(AFacade);
                ACache.Store(std::move(result.Text), result.Flag);
                *ASize = ACache.Length();
            }
            if (AFlag)
                *AFlag = ACache.Flag();
            return true;
        },
        ASite);
}

// ACompute(T&) returns the text.
template <typename T, typename F>
TPXResult TextOut(TTextCache& ACache, uint64_t AHandle, char* ABuffer, int32_t* ASize, F&& ACompute,
                  TExportSite ASite = __builtin_FUNCTION()) noexcept {
    return TextTransfer<T>(
        ACache, AHandle, ABuffer, ASize, nullptr, [&](T& AFacade) { return TTextResult{ACompute(AFacade)}; },
        ASite);
}

// The exports that also hand over a TPXBool beside the text.
template <typename T, typename F>
TPXResult TextOutWithFlag(TTextCache& ACache, uint64_t AHandle, char* ABuffer, int32_t* ASize, TPXBool* AFlag,
                          F&& ACompute, TExportSite ASite = __builtin_FUNCTION()) noexcept {
    if (!AFlag)
        return 0;
    return TextTransfer<T>(ACache, AHandle, ABuffer, ASize, AFlag, std::forward<F>(ACompute), ASite);
}
