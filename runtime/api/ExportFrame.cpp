#include "ExportFrame.h"

#include "LibMain.h"
#include "base/ExceptionText.h"
#include "model/ProjectList.h"

#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <link.h>

#include <array>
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

void DestroyModelOf(TPXFacade& AFacade) noexcept {
    try {
        AFacade.DestroyModel();
    } catch (...) {
        // The facade is gone either way; a failing model teardown must not escape.
        LogExportFailure();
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
// The name of the exported function on the call stack: the innermost frame that lies
// inside an exported symbol of this library (helpers are hidden and have none).
std::string CallingExportName() {
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void*>(&CallingExportName), &self))
        return "a runtime function";
    std::array<void*, 32> frames{};
    const int count = backtrace(frames.data(), static_cast<int>(frames.size()));
    for (int i = 0; i < count; ++i) {
        Dl_info info{};
        void* entry = nullptr;
        if (!dladdr1(frames[static_cast<size_t>(i)], &info, &entry, RTLD_DL_SYMENT) ||
            info.dli_fbase != self.dli_fbase || !info.dli_sname || !info.dli_saddr || !entry)
            continue;
        const auto* symbol = static_cast<const ElfW(Sym)*>(entry);
        const auto pc = reinterpret_cast<uintptr_t>(frames[static_cast<size_t>(i)]);
        const auto start = reinterpret_cast<uintptr_t>(info.dli_saddr);
        if (pc > start && pc <= start + symbol->st_size)
            return info.dli_sname;
    }
    return "a runtime function";
}
} // namespace

void LogExportFailure() noexcept {
    try {
        const std::string text = CallingExportName() + " failed: " + CurrentExceptionText();
        if (TProjectList* list = TProjectList::Instance())
            list->DoLog(lgNote, text);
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
