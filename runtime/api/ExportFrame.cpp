#include "ExportFrame.h"

#include "LibMain.h"
#include "base/ExceptionText.h"
#include "model/ProjectList.h"

#include <mutex>
#include <vector>

namespace {
// Per thread only trivially destructible state: a thread-local with a destructor would
// keep the library from unloading.
thread_local int ExportDepth = 0;
thread_local bool Flushing = false;

// Facades destroyed from inside a notification, waiting for the outermost export to end.
std::mutex DisposalLock;
std::vector<std::shared_ptr<TPXFacade>> PendingDisposals;

std::vector<std::shared_ptr<TPXFacade>> TakePendingDisposals() {
    std::lock_guard lock(DisposalLock);
    return std::exchange(PendingDisposals, {});
}

// Inside a catch block: "<what> failed: <why>" to the host at note level.
void LogFailure(const std::string& AWhat) noexcept {
    try {
        const std::string text = AWhat + " failed: " + CurrentExceptionText();
        if (TProjectList* list = TProjectList::Instance())
            list->DoLog(lgNote, text);
    } catch (...) {
        // The report itself failed; the caller's 0 is all that is left to say.
    }
}

void DestroyModelOf(TPXFacade& AFacade) noexcept {
    try {
        AFacade.DestroyModel();
    } catch (...) {
        // The facade is gone either way; a failing model teardown must not escape.
        LogFailure("Destroying a released object");
    }
}

void FlushDisposals() noexcept {
    if (Flushing)
        return;
    Flushing = true;
    for (auto batch = TakePendingDisposals(); !batch.empty(); batch = TakePendingDisposals())
        for (auto& facade : batch)
            DestroyModelOf(*facade);
    Flushing = false;
}
} // namespace

void LogExportFailure(TExportSite ASite) noexcept {
    try {
        LogFailure(ASite && *ASite ? ASite : "a runtime function");
    } catch (...) {
        // The report itself failed; the export's 0 is all that is left to say.
    }
}

TExportScope::TExportScope() {
    EnsureRuntime();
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
        std::lock_guard lock(DisposalLock);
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
