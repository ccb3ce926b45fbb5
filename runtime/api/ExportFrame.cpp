#include "ExportFrame.h"

#include <vector>

namespace {
// Exports run on the host thread only; nothing here is shared between threads.
thread_local int ExportDepth = 0;
thread_local std::vector<std::shared_ptr<TPXFacade>> PendingDisposals;
thread_local bool Flushing = false;

void DestroyModelOf(TPXFacade& AFacade) noexcept {
    try {
        AFacade.DestroyModel();
    } catch (...) {
        // The facade is gone either way; a failing model teardown must not escape.
    }
}

void FlushDisposals() noexcept {
    if (Flushing)
        return;
    Flushing = true;
    while (!PendingDisposals.empty()) {
        auto batch = std::exchange(PendingDisposals, {});
        for (auto& facade : batch)
            DestroyModelOf(*facade);
    }
    Flushing = false;
}
} // namespace

TExportScope::TExportScope() {
    ++ExportDepth;
}

TExportScope::~TExportScope() {
    if (ExportDepth == 1)
        FlushDisposals();
    --ExportDepth;
}

bool TExportScope::Nested() {
    return ExportDepth > 1 || Flushing;
}

void DisposeFacade(std::shared_ptr<TPXFacade> AFacade) {
    if (!AFacade)
        return;
    if (TExportScope::Nested()) {
        PendingDisposals.push_back(std::move(AFacade));
        return;
    }
    DestroyModelOf(*AFacade);
}

uint64_t Register(std::shared_ptr<TPXFacade> AFacade) {
    return HandleTable().Add(std::move(AFacade));
}

TPXBool ToPXBool(bool AValue) {
    return AValue ? pxTrue : pxFalse;
}

bool FromPXBool(TPXBool AValue) {
    return AValue == pxTrue;
}
