// Any bytes given to the "DDI" stream reader are taken or refused, never read beyond
// their end; what is taken can be marked, walked, looked up and written, and the written
// stream reads back to the same stream.
#include "debuginfo/DdiStream.h"
#include "debuginfo/DebugInfoSymbolLookup.h"

#include <string>
#include <vector>

namespace {
void Lookups(const TDebugInfo& AInfo, std::string_view ATail) {
    static int node = 0;
    std::vector<std::string> queries{std::string(ATail)};
    for (const TCompileUnitDescriptor& unit : CompileUnits(AInfo))
        for (const TSymbolDescriptor& symbol : Symbols(unit)) {
            const std::string name(NameText(symbol.Text));
            for (const char* tail : {"", ".", "[1]", "[0][2]", ":3", ".a.b", "[1", "*"})
                queries.push_back(name + tail);
            queries.push_back(std::string(NameText(unit.Text)) + "@" + name + std::string(ATail));
            if (queries.size() > 64)
                break;
        }
    TSymbolIndex index;
    index.Build(AInfo);
    for (const std::string& query : queries) {
        TSymbolProps props, indexed;
        TSymbolAliases aliases, indexedAliases;
        const bool found = LookupSymbol(AInfo, 2, query, nullptr, props, &aliases);
        // The index changes the speed of a lookup, never its answer.
        if (LookupSymbol(AInfo, 2, query, nullptr, indexed, &indexedAliases, &index) != found ||
            indexed.Address != props.Address || indexed.DataType != props.DataType ||
            indexed.Count != props.Count || indexed.CompileUnit != props.CompileUnit ||
            indexedAliases != aliases)
            __builtin_trap();
        (void)LookupSymbol(AInfo, 1, query, &node, props, &aliases);
    }
}

void RoundTrip(std::span<const uint8_t> AStream, std::string_view ATail) {
    std::unique_ptr<TDebugInfoData> data;
    uint32_t version = 0;
    if (ReadDdiStream(AStream, data, version) != TDdiReadResult::Ok)
        return;
    const TDebugInfo& info = data->Info();
    TTypeMarks marks;
    marks.Mark(info);
    (void)CollectVariables(info, 4096);
    Lookups(info, ATail);
    std::vector<uint8_t> written;
    WriteDdiStream(info, marks, info.BytesPerAddress, written);
    std::unique_ptr<TDebugInfoData> again;
    if (ReadDdiStream(written, again, version) != TDdiReadResult::Ok)
        __builtin_trap();
    TTypeMarks marksAgain;
    marksAgain.Mark(again->Info());
    std::vector<uint8_t> rewritten;
    WriteDdiStream(again->Info(), marksAgain, again->Info().BytesPerAddress, rewritten);
    if (rewritten != written)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    const std::span<const uint8_t> input(AData, ASize);
    const std::string_view tail(reinterpret_cast<const char*>(AData) + (ASize > 24 ? ASize - 24 : 0),
                                ASize > 24 ? 24 : ASize);
    RoundTrip(input, tail);
    // The same bytes behind a valid signature, so the fuzzer need not find it first.
    std::vector<uint8_t> signed_{'D', 'D', 'I', 0};
    signed_.insert(signed_.end(), input.begin(), input.end());
    RoundTrip(signed_, tail);
    return 0;
}
