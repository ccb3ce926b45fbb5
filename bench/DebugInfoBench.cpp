// Symbol lookup in a table of 10,000 symbols (ten units of 1,000), each a structure with
// an array member: the last symbol of the last unit, by the name index and by a scan.
#include "debuginfo/DebugInfoData.h"
#include "debuginfo/DebugInfoSymbolLookup.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
TDebugInfoData& Table() {
    static TDebugInfoData data;
    static bool built = false;
    if (built)
        return data;
    built = true;
    data.Arrays.push_back({6, 0, 32, 1, nullptr});
    data.ArrayDimensions.push_back({8});
    data.Structures.push_back({0, 36, 0, nullptr, data.KeepText("record_t")});
    data.StructureMembers.push_back({{5, 0, 0, data.KeepText("id")}, {257, 0, 4, data.KeepText("values")}});
    for (int u = 0; u < 10; ++u) {
        data.Units.push_back({data.KeepText("unit" + std::to_string(u) + ".c"), 0, nullptr});
        auto& symbols = data.UnitSymbols.emplace_back();
        for (int s = 0; s < 1000; ++s) {
            const int n = u * 1000 + s;
            symbols.push_back({static_cast<uint32_t>(0x1000 + 36 * n), 0, 256, 0,
                               data.KeepText("record_" + std::to_string(n))});
        }
    }
    data.Publish();
    return data;
}

void Lookup(benchmark::State& AState, const char* ASymbol, bool AIndexed) {
    const TDebugInfo& info = Table().Info();
    TSymbolIndex index;
    if (AIndexed)
        index.Build(info);
    for (auto _ : AState) {
        TSymbolProps props;
        benchmark::DoNotOptimize(
            LookupSymbol(info, 1, ASymbol, nullptr, props, nullptr, AIndexed ? &index : nullptr));
    }
}
} // namespace

// The store looks names up through its index; the scan is what completion does.
static void BM_DebugInfoLookup_Indexed(benchmark::State& AState) {
    Lookup(AState, "record_9999.values[7]", true);
}
BENCHMARK(BM_DebugInfoLookup_Indexed);

static void BM_DebugInfoLookup_UnitNamedIndexed(benchmark::State& AState) {
    Lookup(AState, "unit9.c@record_9999.values[7]", true);
}
BENCHMARK(BM_DebugInfoLookup_UnitNamedIndexed);

static void BM_DebugInfoLookup_Scan(benchmark::State& AState) {
    Lookup(AState, "record_9999.values[7]", false);
}
BENCHMARK(BM_DebugInfoLookup_Scan);

BENCHMARK_MAIN();
