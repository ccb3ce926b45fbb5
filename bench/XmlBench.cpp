// XML parse and write of a generated 10 MB settings document, our document classes
// against libxml2's xmlReadMemory on the same text. Counters: heap held by the parsed
// tree (and by tree plus written text) relative to the text size.
#include "Xml.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <malloc.h>

#include <string>

namespace {

// Adds items until an estimate of 470 bytes per item reaches ATargetSize, then returns the text.
// For 10 MiB that is ⌈10,485,760 / 470⌉ = 22,311 items; the real length may differ from the
// estimate.
std::string MakeSettingsText(size_t ATargetSize) {
    TXml xml;
    TXmlNode* root = xml.Nodes().Add("px_project");
    root->Children().AddNode("name", "Ferrino <bench>");
    TXmlNode* list = root->Children().Add("data_item_list name=\"Unit\" id=\"_3f2a_\"");
    size_t estimate = 0;
    for (int i = 0; estimate < ATargetSize; ++i) {
        TXmlNode* item = list->Children().Add("data_item");
        TXmlNodeList& fields = item->Children();
        fields.AddNode("ident", "_" + std::to_string(100000 + i) + "_a1b2_c3d4_");
        fields.AddNode("name", "Output " + std::to_string(i % 8) + " power & limit");
        fields.AddNode("address", "$" + std::to_string(0x20000000 + i * 4));
        fields.AddNode("bit_offset", "0");
        fields.AddNode("bit_size", "0");
        fields.AddNode("data_type", i % 3 ? "u16" : "float");
        fields.AddNode("format", "dec");
        fields.AddNode("usage", i % 2 ? "parameter" : "value");
        fields.AddNode("count", "1");
        fields.AddNode("multiplier", "0.1");
        fields.AddNode("offset", "0");
        fields.AddNode("digits", "-1");
        fields.AddNode("endianness", "0");
        // Every fourth item gets an alias list, so items differ in shape.
        if (i % 4 == 0) {
            TXmlNode* aliases = fields.Add("value_aliases");
            aliases->Children().Add("alias key=\"0\" text=\"off\"");
            aliases->Children().Add("alias key=\"1\" text=\"on\"");
        }
        estimate += 470;
    }
    return xml.Text();
}

const std::string& SettingsText() {
    // Built once, on the first call, and shared by every benchmark.
    static const std::string text = MakeSettingsText(10u << 20);
    return text;
}

size_t HeapInUse() {
    // glibc's bytes in use: arena blocks plus mmapped blocks.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Ratios to the text size: a tree_x_text of 3 means the parsed tree holds three times the text's
// bytes.
void ReportMemory(benchmark::State& AState, size_t ATree, size_t ATreeAndText) {
    const double size = static_cast<double>(SettingsText().size());
    AState.counters["text_MB"] = size / 1e6;
    AState.counters["tree_x_text"] = static_cast<double>(ATree) / size;
    AState.counters["peak_x_text"] = static_cast<double>(ATreeAndText) / size;
}

// Makes the framework report throughput in text bytes per second.
void SetBytes(benchmark::State& AState) {
    AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations()) *
                             static_cast<int64_t>(SettingsText().size()));
}

void BM_Xml_Parse_Ours(benchmark::State& AState) {
    const std::string& text = SettingsText();
    for (auto _ : AState) {
        TXml xml;
        xml.SetText(text);
        benchmark::DoNotOptimize(xml.Root());
    }
    SetBytes(AState);
}

void BM_Xml_ParseWrite_Ours(benchmark::State& AState) {
    const std::string& text = SettingsText();
    size_t tree = 0, peak = 0;
    for (auto _ : AState) {
        // Taken before the document exists, because the previous iteration's document was freed at
        // the end of its loop body. tree and peak keep the last iteration's values.
        const size_t before = HeapInUse();
        TXml xml;
        xml.SetText(text);
        tree = HeapInUse() - before;
        const std::string written = xml.Text();
        peak = HeapInUse() - before;
        benchmark::DoNotOptimize(written.data());
        // A round trip that changes the length is reported as an error.
        if (written.size() != text.size())
            AState.SkipWithError("written text differs in size");
    }
    SetBytes(AState);
    ReportMemory(AState, tree, peak);
}

void BM_Xml_Write_Ours(benchmark::State& AState) {
    TXml xml;
    // Parses once outside the loop so only writing is timed.
    xml.SetText(SettingsText());
    for (auto _ : AState) {
        const std::string written = xml.Text();
        benchmark::DoNotOptimize(written.data());
    }
    SetBytes(AState);
}

void BM_Xml_Parse_Libxml2(benchmark::State& AState) {
    const std::string& text = SettingsText();
    for (auto _ : AState) {
        // Options 0 select libxml2's default parse; the tree is freed in the same iteration.
        xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "bench.xml", nullptr, 0);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    SetBytes(AState);
}

void BM_Xml_ParseWrite_Libxml2(benchmark::State& AState) {
    const std::string& text = SettingsText();
    size_t tree = 0, peak = 0;
    for (auto _ : AState) {
        const size_t before = HeapInUse();
        xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "bench.xml", nullptr, 0);
        tree = HeapInUse() - before;
        xmlChar* written = nullptr;
        int size = 0;
        // libxml2 allocates the written text, which is freed with xmlFree after peak is taken.
        xmlDocDumpMemory(doc, &written, &size);
        peak = HeapInUse() - before;
        benchmark::DoNotOptimize(written);
        xmlFree(written);
        xmlFreeDoc(doc);
    }
    SetBytes(AState);
    ReportMemory(AState, tree, peak);
}

} // namespace

BENCHMARK(BM_Xml_Parse_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xml_Parse_Libxml2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xml_Write_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xml_ParseWrite_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xml_ParseWrite_Libxml2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // libxml2 is set up once before any benchmark and cleaned up after all of them.
    xmlInitParser();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Generates the document here, so its building time falls into no benchmark's measurement.
    SettingsText();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    xmlCleanupParser();
    return 0;
}
