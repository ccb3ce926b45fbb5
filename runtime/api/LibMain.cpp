// Load and unload of px_runtime.so. Setup runs through explicit calls from here: the
// static runtime core would drop objects that only register themselves.
#include "HandleTable.h"
#include "HostThread.h"

namespace {
void ReleaseFacades() noexcept {
    try {
        // Facades die after the model: the model's teardown clears their back links.
        auto facades = HandleTable().TakeAll();
        facades.clear();
    } catch (...) {
    }
}
} // namespace

__attribute__((constructor)) static void PxRuntimeLoad() {
    SetHostThread();
}

__attribute__((destructor)) static void PxRuntimeUnload() {
    ReleaseFacades();
}
