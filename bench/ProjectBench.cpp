// The project list's periodic delivery with one project of 2,000 data items: idle (the
// thread is not connected, nothing pending), with every item changed, and with steady
// values (a test protocol whose reads return new or the same bytes, read by the real
// communication thread).
#include "base/RuntimeFolders.h"
#include "comm/ComThread.h"
#include "model/DataItemList.h"
#include "model/ProjectList.h"
#include "plugins/PluginProtocol.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <thread>

namespace {

constexpr int ItemCount = 2000;

struct TBenchProject {
    TProjectList List;
    TProject* Project = nullptr;
    TDataItemList* Items = nullptr;
    int32_t Updates = 0;

    TBenchProject() {
        // The recording test protocol of the test suite, from the same build tree.
        List.Protocols().AddByPath(RuntimeFolders().Toolset + "../tests/testplugins/testprt.so");
        List.OnItemUpdate = [this](TProject*, TDataItemList*, TDataItem*) { ++Updates; };
        auto project = std::make_unique<TProject>();
        project->SetFileName("/bench/a.prj");
        project->ComProfiles().AddDefaults(List.Drivers(), List.Protocols());
        project->ComProfiles().Items(0)->SetReadTargetInfo(false);
        project->ComProfiles().Items(0)->SetMaxCollectionSize(4096);
        List.AddProject(std::move(project));
        Project = List.First();
        Items = Project->AddDataItems(std::make_unique<TDataItemList>());
        for (int i = 0; i < ItemCount; ++i) {
            auto item = std::make_unique<TDataItem>();
            item->SetDataType(idtU16);
            item->SetAddressValue(static_cast<uint32_t>(2 * i));
            Items->Add(std::move(item));
        }
        Project->BuildCollections();
    }
    ~TBenchProject() { List.SafeTerminateThreads(); }

    void SetChangingReads(bool AOn) {
        auto protocol = List.Protocols().Ref(0);
        using TSet = void (*)(uint8_t);
        if (auto set = protocol ? reinterpret_cast<TSet>(dlsym(protocol->Module(), "TestSetChangingReads"))
                                : nullptr)
            set(AOn ? 1 : 0);
    }
};

void BM_RunPeriodicIdle(benchmark::State& AState) {
    TBenchProject bench;
    bench.List.RunPeriodic();
    for (auto _ : AState)
        bench.List.RunPeriodic();
    AState.SetLabel(std::to_string(ItemCount) + " items, not connected");
}

// Connects with reads that return new bytes every time (AChanging) or the same bytes,
// and waits until the first full pass has been delivered.
bool ConnectAndWait(TBenchProject& ABench, bool AChanging, benchmark::State& AState) {
    if (ABench.List.Protocols().Count() == 0) {
        AState.SkipWithError("test protocol not built (build the testprt target)");
        return false;
    }
    ABench.SetChangingReads(AChanging);
    ABench.Project->Connect();
    for (int i = 0; i < 2000; ++i) {
        ABench.Updates = 0;
        ABench.List.RunPeriodic();
        if (ABench.Updates >= ItemCount)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Delivery passes while connected, each after one full sweep of the collection by the thread.
void RunConnectedPasses(benchmark::State& AState, bool AChanging) {
    TBenchProject bench;
    if (!ConnectAndWait(bench, AChanging, AState))
        return;
    int64_t updates = 0;
    for (auto _ : AState) {
        AState.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        bench.Updates = 0;
        AState.ResumeTiming();
        bench.List.RunPeriodic();
        updates += bench.Updates;
    }
    AState.counters["updates_per_call"] =
        benchmark::Counter(static_cast<double>(updates), benchmark::Counter::kAvgIterations);
}

void BM_RunPeriodicAllChanged(benchmark::State& AState) {
    RunConnectedPasses(AState, true);
}

// Connected, the unit's values steady: every pass has fresh records to compare, none changed.
void BM_RunPeriodicSteady(benchmark::State& AState) {
    RunConnectedPasses(AState, false);
}

} // namespace

BENCHMARK(BM_RunPeriodicIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunPeriodicAllChanged)->Unit(benchmark::kMicrosecond)->Iterations(100);
BENCHMARK(BM_RunPeriodicSteady)->Unit(benchmark::kMicrosecond)->Iterations(100);

BENCHMARK_MAIN();
