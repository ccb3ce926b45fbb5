// Data item conversions per element, and the distribution of one read collection.
#include "../tests/runtime/ItemTestProject.h"
#include "RegionalSettings.h"
#include "model/DataItemList.h"

#include <benchmark/benchmark.h>

namespace {

// One conversion case holds the item's type, format and multiplier, and a text that TextToValue
// parses into the value being converted.
struct TConversion {
    TItemDataType Type;
    TItemFormat Format;
    double Multiplier;
    const char* Text;
};

// Each entry is picked by the benchmark argument, so DenseRange(0, 2) at the bottom must match
// these three entries.
const TConversion Conversions[] = {
    {idtU16, ifDec, 0.01, "123.45"},
    {idtU16, ifHex, 1.0, "0xbeef"},
    {idtU32, ifDate, 1.0, "24/12/2026"},
};

std::unique_ptr<TDataItem> MakeItem(const TConversion& AConversion) {
    // The regional settings are set globally before each item is made, so the date case's text
    // follows the dd/MM/yyyy pattern.
    TRegionalSettings settings;
    settings.ShortDateFormat = "dd/MM/yyyy";
    SetRegionalSettings(settings);
    auto item = std::make_unique<TDataItem>();
    item->SetDataType(AConversion.Type);
    item->SetFormat(AConversion.Format);
    item->SetMultiplier(AConversion.Multiplier);
    return item;
}

void BM_ValueToText(benchmark::State& AState) {
    const TConversion& c = Conversions[AState.range(0)];
    const auto item = MakeItem(c);
    // The value is parsed once, outside the loop, so only ValueToText is timed.
    const TValue value = item->TextToValue(c.Text);
    for (auto _ : AState)
        benchmark::DoNotOptimize(item->ValueToText(value));
    AState.SetLabel(std::string(DataTypeToDisplay(c.Type)) + " " + std::string(FormatToXml(c.Format)));
}

void BM_TextToValue(benchmark::State& AState) {
    const TConversion& c = Conversions[AState.range(0)];
    const auto item = MakeItem(c);
    // The text is copied into a std::string before timing starts.
    const std::string text = c.Text;
    for (auto _ : AState)
        benchmark::DoNotOptimize(item->TextToValue(text));
    AState.SetLabel(std::string(DataTypeToDisplay(c.Type)) + " " + std::string(FormatToXml(c.Format)));
}

// 10,000 u16 values in one read collection; every other pass brings changed data.
void BM_Distribute10000(benchmark::State& AState) {
    TTestProject project;
    TDataItemList list;
    list.SetProject(&project);
    list.SetReadCollectionID(project.FRead->ID());
    // A project listens to every item update, as in the runtime.
    int64_t updates = 0;
    // Summing the indices gives the callback an effect that DoNotOptimize(updates) keeps alive.
    list.SetOnItemUpdate([&](TDataItemList*, int32_t AIndex, bool, bool, bool, bool) { updates += AIndex; });
    constexpr int Items = 10000;
    for (int i = 0; i < Items; ++i) {
        auto item = std::make_unique<TDataItem>();
        item->SetDataType(idtU16);
        // Addresses step by 2, the size of one u16, so the items lie back to back.
        item->SetAddressValue(static_cast<uint32_t>(2 * i));
        list.Add(std::move(item));
    }
    list.UpdateCollection();
    project.FRead->DataFinalize();
    const TComCollection& read = *project.FRead;
    // There are two record sets, filled with byte 1 and byte 2 and sized to each segment's
    // DataSize.
    std::vector<std::vector<uint8_t>> records[2];
    for (int k = 0; k < 2; ++k)
        for (int s = 0; s < read.Count(); ++s)
            records[k].emplace_back(static_cast<size_t>(read.Items(s).DataSize()),
                                    static_cast<uint8_t>(k + 1));
    int pass = 0;
    for (auto _ : AState) {
        // Loading the segments' data is kept out of the timing, so only Distribute is measured.
        AState.PauseTiming();
        for (int s = 0; s < read.Count(); ++s)
            project.FRead->Items(s).AddWholeData(records[pass & 1][static_cast<size_t>(s)], true);
        ++pass;
        AState.ResumeTiming();
        list.Distribute(read);
    }
    benchmark::DoNotOptimize(updates);
    AState.SetLabel(std::to_string(read.Count()) + " segments");
}

} // namespace

BENCHMARK(BM_ValueToText)->DenseRange(0, 2);
BENCHMARK(BM_TextToValue)->DenseRange(0, 2);
BENCHMARK(BM_Distribute10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
