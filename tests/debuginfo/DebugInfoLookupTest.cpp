// Symbol lookup against the hand-built sample: selectors, strides, units, failures.
#include "DebugInfoTestSupport.h"
#include "debuginfo/DebugInfoSymbolLookup.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {
// One expectation: the symbol text, the address unit size passed to both the sample and
// LookupSymbol, and the resolved address, bit range, type, element count and compile unit.
struct TLookupCase {
    const char* Symbol;
    uint32_t BytesPerAddress;
    uint32_t Address;
    uint8_t BitOffset, BitWidth;
    TItemDataType DataType;
    int32_t Count;
    const char* Unit;
};

class DebugInfoLookup : public ::testing::TestWithParam<TLookupCase> {};

TEST_P(DebugInfoLookup, ResolvesAddressTypeAndCount) {
    const TLookupCase& c = GetParam();
    const TDebugInfo info = DebugInfoSample::Info(c.BytesPerAddress);
    TSymbolIndex index;
    index.Build(info);
    // Each case is resolved twice, by scanning the units and through the name index, and both ways
    // must agree.
    const TSymbolIndex* const ways[] = {nullptr, &index}; // by scan, by the name index
    for (const TSymbolIndex* byName : ways) {
        TSymbolProps props;
        ASSERT_TRUE(LookupSymbol(info, c.BytesPerAddress, c.Symbol, nullptr, props, nullptr, byName));
        EXPECT_EQ(props.Address.Value, c.Address);
        EXPECT_EQ(props.Address.BitOffset, c.BitOffset);
        EXPECT_EQ(props.Address.BitWidth, c.BitWidth);
        EXPECT_EQ(props.DataType, c.DataType);
        EXPECT_EQ(props.Count, c.Count);
        EXPECT_EQ(props.CompileUnit, c.Unit);
    }
}

// Worked addresses: a holds 4-byte items from 0x100, so a[2] is 0x108 and plain "a" counts all 5;
// a row of m is three 2-byte items, so m[1] lies 6 bytes past 0x300, which is 0x303 when each
// address holds 2 bytes; names and unit prefixes match without case, and a trailing "." still
// yields s.
INSTANTIATE_TEST_SUITE_P(
    Sample, DebugInfoLookup,
    ::testing::Values(TLookupCase{"counter", 1, 0x200, 0, 0, idtI32, 1, "main.c"},
                      TLookupCase{"a[2]", 1, 0x108, 0, 0, idtI32, 1, "main.c"},
                      TLookupCase{"a", 1, 0x100, 0, 0, idtI32, 5, "main.c"},
                      TLookupCase{"m[1]", 1, 0x306, 0, 0, idtU16, 3, "main.c"},
                      TLookupCase{"m[1]", 2, 0x303, 0, 0, idtU16, 3, "main.c"},
                      TLookupCase{"m[3][2]", 1, 0x300 + 3 * 6 + 2 * 2, 0, 0, idtU16, 1, "main.c"},
                      TLookupCase{"s.flags:3", 1, 0x402, 3, 4, idtBitField, 1, "main.c"},
                      TLookupCase{"s.flags", 1, 0x402, 0, 0, idtOther, 1, "main.c"},
                      TLookupCase{"s.inner.value", 1, 0x404, 0, 0, idtU32, 1, "main.c"},
                      TLookupCase{"S.X", 1, 0x400, 0, 0, idtI16, 1, "main.c"},
                      TLookupCase{"s", 1, 0x400, 0, 0, idtOther, 1, "main.c"},
                      TLookupCase{"s.", 1, 0x400, 0, 0, idtOther, 1, "main.c"},
                      TLookupCase{"p", 1, 0x600, 0, 0, idtOther, 1, "main.c"},
                      TLookupCase{"UNIT@NAME", 1, 0x700, 0, 0, idtU8, 1, "unit"},
                      TLookupCase{"Main.C@counter", 1, 0x200, 0, 0, idtI32, 1, "main.c"}),
    // Test names from the symbol text (letters and digits only), numbered to stay unique.
    [](const ::testing::TestParamInfo<TLookupCase>& AInfo) {
        // The index prefix keeps the two "m[1]" cases apart, since the symbol part of both becomes
        // "m_1_".
        std::string name = std::to_string(AInfo.index) + "_";
        for (const char* c = AInfo.param.Symbol; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// Each refused text leaves address, type, unit and width as the caller set them, but Count is
// reset to 1; the list covers indexes past a's 5 items or m's 4 by 3 shape, negative and
// non-numeric indexes, unknown units and members, selectors on scalars and wildcards.
TEST(DebugInfoLookupFailure, KeepsTheCallersValuesExceptTheCount) {
    const TDebugInfo info = DebugInfoSample::Info();
    for (const char* symbol : {"a[5]", "a[-1]", "a[x]", "other@name", "s.nothing", "counter[0]", "s:1",
                               "counter.x", "a*", "*", "missing", "m[4][0]", "m[0][3]"}) {
        TSymbolProps props;
        props.Address = {0x55, 1, 2};
        props.DataType = idtF64;
        props.CompileUnit = "keep";
        props.AddressWidth = 9;
        props.Count = 7;
        EXPECT_FALSE(LookupSymbol(info, 1, symbol, nullptr, props, nullptr)) << symbol;
        EXPECT_EQ(props.Address, (TAddress{0x55, 1, 2})) << symbol;
        EXPECT_EQ(props.DataType, idtF64) << symbol;
        EXPECT_EQ(props.CompileUnit, "keep") << symbol;
        EXPECT_EQ(props.AddressWidth, 9) << symbol;
        EXPECT_EQ(props.Count, 1) << symbol;
    }
    TSymbolProps props;
    props.Count = 7;
    EXPECT_FALSE(LookupSymbol(info, 1, "", nullptr, props, nullptr));
    EXPECT_EQ(props.Count, 7) << "an empty text is refused before anything is set";
}

TEST(DebugInfoLookupResults, EnumerationFillsAliasesAndPointerItsWidth) {
    const TDebugInfo info = DebugInfoSample::Info();
    TSymbolProps props;
    TSymbolAliases aliases{{99, "old"}};
    // For an enumeration the aliases are replaced as a whole, so the old {99, "old"} entry is
    // gone.
    ASSERT_TRUE(LookupSymbol(info, 1, "mode", nullptr, props, &aliases));
    EXPECT_EQ(props.DataType, idtEnumeration);
    EXPECT_TRUE(props.AliasesFilled);
    EXPECT_EQ(aliases, (TSymbolAliases{{0, "OFF"}, {1, "ON"}, {5, "AUTO"}}));

    aliases = {{99, "old"}};
    // For the pointer p the width is 4 and the caller's aliases stay as they were.
    ASSERT_TRUE(LookupSymbol(info, 1, "p", nullptr, props, &aliases));
    EXPECT_EQ(props.AddressWidth, 4);
    EXPECT_FALSE(props.AliasesFilled);
    EXPECT_EQ(aliases, (TSymbolAliases{{99, "old"}})) << "only enumerations replace the aliases";
}

TEST(DebugInfoLookupResults, CompletionMatchesPrefixesAndOpenIndexes) {
    const TDebugInfo info = DebugInfoSample::Info();
    int node = 0;
    TSymbolProps props;
    // Prefix completion applies only when a node pointer is passed; that pointer is then stored in
    // props.Node, and an open index such as "a[2" resolves to one item.
    EXPECT_FALSE(LookupSymbol(info, 1, "s.inn", nullptr, props, nullptr));
    ASSERT_TRUE(LookupSymbol(info, 1, "s.inn", &node, props, nullptr));
    EXPECT_EQ(props.Address.Value, 0x404u);
    EXPECT_EQ(props.Node, &node);
    ASSERT_TRUE(LookupSymbol(info, 1, "cou", &node, props, nullptr));
    EXPECT_EQ(props.Address.Value, 0x200u);
    ASSERT_TRUE(LookupSymbol(info, 1, "a[2", &node, props, nullptr));
    EXPECT_EQ(props.Address.Value, 0x108u);
    EXPECT_EQ(props.Count, 1);
}

TEST(DebugInfoLookupResults, SecondMatchingSymbolIsTriedWhenTheFirstFails) {
    // Two units with a symbol of the same name: only the second one is a structure.
    TSymbolDescriptor first[] = {{0x10, 0, DebugInfoSample::kU8, 0, "dup"}};
    TSymbolDescriptor second[] = {{0x20, 0, DebugInfoSample::kStructure, 3, "dup"}};
    TCompileUnitDescriptor units[] = {{"one", 1, first}, {"two", 1, second}};
    TDebugInfo info = DebugInfoSample::Info();
    // With these units "dup" exists twice, as a U8 in "one" and as a structure in "two".
    info.CompileUnits = units;
    TSymbolIndex index;
    index.Build(info);
    const TSymbolIndex* const ways[] = {nullptr, &index}; // by scan, by the name index
    for (const TSymbolIndex* byName : ways) {
        TSymbolProps props;
        // The U8 in "one" cannot take ".value", so the second "dup" is tried and resolves in
        // "two".
        ASSERT_TRUE(LookupSymbol(info, 1, "dup.value", nullptr, props, nullptr, byName));
        EXPECT_EQ(props.Address.Value, 0x20u);
        EXPECT_EQ(props.CompileUnit, "two");
        ASSERT_TRUE(LookupSymbol(info, 1, "DUP", nullptr, props, nullptr, byName));
        EXPECT_EQ(props.CompileUnit, "one") << "the first unit's symbol comes first";
        // Naming the unit does not help when the member is missing: the lookup still fails.
        EXPECT_FALSE(LookupSymbol(info, 1, "two@dup.nothing", nullptr, props, nullptr, byName));
    }
}
} // namespace
