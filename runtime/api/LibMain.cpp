// Load and unload of px_runtime.so. Setup runs through explicit calls from here: the
// static runtime core would drop objects that only register themselves.
#include "LibMain.h"
#include "Clock.h"
#include "HandleTable.h"
#include "HostThread.h"
#include "PXNotificationRouter.h"
#include "RegionalSettings.h"
#include "base/RuntimeFolders.h"
#include "model/ProjectList.h"

#include <mutex>

namespace {
std::once_flag RuntimeSetUp;

void DestroyProjectList() noexcept;
void ReleaseFacades() noexcept;

// Tears the runtime down before the core's own globals go: made after them, so it is
// destroyed before them, both when the library is unloaded and when the process exits.
struct TRuntimeTeardown {
    ~TRuntimeTeardown() {
        DestroyProjectList();
        ReleaseFacades();
    }
};

void SetUpRuntime() noexcept {
    HandleTable();
    try {
        InitRuntimeFolders();
        InitRegionalSettings();
        StartClocks();
    } catch (...) {
        // Folders or locale unreadable: the defaults stay and the library still works.
    }
    try {
        InstallNotificationRouter(TProjectList::CreateInstance());
    } catch (...) {
        // Without a project list every export that needs it refuses.
    }
    static TRuntimeTeardown teardown;
}

void DestroyProjectList() noexcept {
    try {
        TProjectList::DestroyInstance();
    } catch (...) {
    }
}

void ReleaseFacades() noexcept {
    try {
        // Facades die after the model: the model's teardown clears their back links.
        auto facades = HandleTable().TakeAll();
        facades.clear();
    } catch (...) {
    }
}
} // namespace

// The load hook runs before the C++ objects of the runtime core are constructed, so
// the setup itself waits for the first export call; the teardown follows from it.
void EnsureRuntime() {
    std::call_once(RuntimeSetUp, SetUpRuntime);
}

__attribute__((constructor)) static void PxRuntimeLoad() {
    SetHostThread();
}
