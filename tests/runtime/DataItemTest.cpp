// Data item definition, update cycle, element access and writes.
#include "ItemTestSupport.h"
#include "model/DataItemList.h"

#include <vector>

namespace {

struct TUpdate {
    bool Params, Attributes, Value, MinMax;
    bool operator==(const TUpdate&) const = default;
};

// Records every update an item raises.
struct TUpdateRecorder {
    std::vector<TUpdate> Updates;
    int ValueChanges = 0;
    void Attach(TDataItem& AItem) {
        AItem.SetOnUpdate([this](TDataItem*, bool p, bool a, bool v, bool m) {
            Updates.push_back({p, a, v, m});
        });
        AItem.SetOnValueChange([this](TDataItem*) { ++ValueChanges; });
    }
};

// A list in a test project, with its log captured.
struct TProjectFixture {
    TTestProject Project;
    TDataItemList List;
    // Each entry pairs a log category with its text, in the order the list raised them.
    std::vector<std::pair<TKLogType, std::string>> Log;
    TProjectFixture() {
        List.SetProject(&Project);
        List.SetReadCollectionID(Project.FRead->ID());
        List.SetWriteCollectionID(Project.FWrite->ID());
        List.SetOnLog([this](TKLogType c, const std::string& t) { Log.emplace_back(c, t); });
    }
    // Returns a reference to the item now owned by the list; Add returns the index, so the
    // reference stays usable as long as the list keeps the item.
    TDataItem& AddItem(TItemDataType AType, TItemUsage AUsage) {
        auto item = std::make_unique<TDataItem>();
        item->SetDataType(AType);
        item->SetUsage(AUsage);
        return *List.Items(List.Add(std::move(item)));
    }
};

} // namespace

// A fresh item is a single 2-byte signed value whose sample buffer already holds one zeroed
// element. Its ID starts with an underscore, is 38 characters long and differs between items. It
// cannot read until it belongs to a list.
TEST(DataItem, NewItemValues) {
    TDataItem item;
    EXPECT_EQ(item.DataType(), idtI16);
    EXPECT_EQ(item.Count(), 1);
    EXPECT_EQ(item.Usage(), iuValue);
    EXPECT_EQ(item.Format(), ifDec);
    EXPECT_EQ(item.Digits(), -1);
    EXPECT_TRUE(item.Minimum().FHasInt);
    EXPECT_EQ(item.Minimum().FIVal, 0);
    EXPECT_EQ(item.Maximum().FIVal, 0);
    ASSERT_EQ(item.Samples().size(), 1u);
    EXPECT_EQ(item.Samples()[0], std::vector<uint8_t>(2, 0));
    EXPECT_TRUE(item.Visible());
    EXPECT_EQ(item.ID().front(), '_');
    EXPECT_EQ(item.ID().size(), 38u);
    EXPECT_NE(TDataItem().ID(), item.ID());
    EXPECT_EQ(item.ListIndex(), -1);
    EXPECT_FALSE(item.CanRead());
}

TEST(DataItem, AddressTexts) {
    struct {
        TAddress Address;
        bool BitField;
        const char* Text;
    } const written[] = {
        {{0x1234, 0, 0}, false, "0x00001234"},
        {{0x1234, 3, 1}, true, "0x00001234.3"},
        {{0x1234, 3, 4}, true, "0x00001234.3:4"},
        {{0xABCDEF01, 0, 0}, false, "0xABCDEF01"},
    };
    // Bit position and width are printed only for bit fields; a width of 1 drops the ":width"
    // part.
    for (const auto& c : written)
        EXPECT_EQ(AddressToText(c.Address, c.BitField), c.Text);
    struct {
        const char* Text;
        TAddress Address;
    } const read[] = {
        {"16.70:9", {16, 63, 1}}, {"0x10", {16, 0, 0}}, {"$10.2", {16, 2, 1}},
        {"junk", {0, 0, 0}},      {"8.x:3", {8, 0, 3}}, {"0x00001234.3:4", {0x1234, 3, 4}},
    };
    // Parsing tolerates bad parts: bit 70 is limited to 63 with width 1, a "$" prefix reads as
    // hex, an unreadable bit gives 0 but keeps the width, and unreadable text gives a zero
    // address.
    for (const auto& c : read)
        EXPECT_EQ(TextToAddress(c.Text), c.Address) << c.Text;
}

TEST(DataItem, ByteSizes) {
    TDataItem item;
    item.SetDataType(idtBitField);
    item.SetAddress({0, 0, 7});
    EXPECT_EQ(item.DataTypeByteSize(), 1);
    item.SetAddress({0, 0, 8});
    EXPECT_EQ(item.DataTypeByteSize(), 2); // a field ending at bit 8 spans two bytes
    EXPECT_EQ(item.BaseType(), idtU16);
    // Bits 2 to 31 end past four bytes, so the field rounds up to an 8-byte base type.
    item.SetAddress({0, 2, 30});
    EXPECT_EQ(item.DataTypeByteSize(), 8);

    item.SetDataType(idtEnumeration);
    // The alias key decides the enumeration size: 256 still fits one byte, 257 and -65536 need
    // two, and 65537 needs four.
    const std::pair<int, int> sizes[] = {{256, 1}, {257, 2}, {-65536, 2}, {65537, 4}};
    for (const auto& [key, size] : sizes) {
        TValueAliases aliases;
        aliases.AddAlias(key, "k");
        item.SetValueAliases(aliases);
        EXPECT_EQ(item.DataTypeByteSize(), size) << key;
    }
    // An explicit alias byte size overrides the size derived from the keys, and the count
    // multiplies it: 3 × 8 gives a 24-byte sample.
    item.SetValueAliasByteSize(8);
    EXPECT_EQ(item.DataTypeByteSize(), 8);
    item.SetCount(3);
    EXPECT_EQ(item.ValueSize(), 24);
    EXPECT_EQ(item.Samples()[0].size(), 24u);
}

TEST(DataItem, IdentifiersAreNormalized) {
    TDataItem item;
    // Braces and dashes become underscores and letters are lowercased.
    item.SetID("{AB-CD}");
    EXPECT_EQ(item.ID(), "_ab_cd_");
    // Only the first "@" separates the compile unit; the rest stays in the symbol.
    item.SetFullSymbol("unit.c@counter@x");
    EXPECT_EQ(item.CompileUnit(), "unit.c");
    EXPECT_EQ(item.Symbol(), "counter@x");
    EXPECT_EQ(item.FullSymbol(), "unit.c@counter@x");
    item.SetFullSymbol("plain");
    EXPECT_EQ(item.CompileUnit(), "");
    EXPECT_EQ(item.FullSymbol(), "plain");
}

TEST(DataItem, SettersReportParameterOrAttributeChangesOnce) {
    TDataItem item;
    TUpdateRecorder recorder;
    recorder.Attach(item);
    item.SetTitle("Power");
    item.SetTitle("Power");
    item.SetCount(1);
    item.SetAddressOffset(4);
    item.SetScale(0); // ignored
    item.SetScale(2);
    // Expected: the repeated title, the unchanged count and the zero scale raise nothing. The
    // title and the scale raise attribute updates, and the address offset raises a parameter
    // update.
    EXPECT_EQ(recorder.Updates,
              (std::vector<TUpdate>{
                  {false, true, false, false}, {true, false, false, false}, {false, true, false, false}}));
    EXPECT_DOUBLE_EQ(item.RescaleRatio(), 2.0);
}

TEST(DataItem, UpdateLockGathersChangesIntoOneUpdate) {
    TDataItem item;
    TUpdateRecorder recorder;
    recorder.Attach(item);
    item.LockUpdate();
    item.SetTitle("a");
    item.SetDataType(idtU32);
    // Locks nest, so this inner unlock must not fire anything.
    item.LockUpdate();
    item.SetUnits("W");
    item.UnlockUpdate(true);
    EXPECT_TRUE(recorder.Updates.empty());
    // Only the outermost unlock fires, merging the attribute change (title, units) and the
    // parameter change (type) into one update. The sample buffer is resized to the 4 bytes of a
    // U32 at this point.
    item.UnlockUpdate(true);
    EXPECT_EQ(recorder.Updates, (std::vector<TUpdate>{{true, true, false, false}}));
    EXPECT_EQ(item.Samples()[0].size(), 4u);

    recorder.Updates.clear();
    item.LockUpdate();
    item.SetTitle("b");
    // Unlocking with false drops the gathered changes without an update.
    item.UnlockUpdate(false);
    EXPECT_TRUE(recorder.Updates.empty());
}

TEST(DataItem, ValidateClampsRangeFormatAndBitPosition) {
    TDataItem item;
    item.SetDataType(idtF32);
    // The minimum is clamped to the float range of F32.
    item.SetMinimum(TValue::Float(-1e40));
    EXPECT_DOUBLE_EQ(item.Minimum().AsFloat(), -3.4e38);

    TDataItem other;
    other.SetMaximum(TValue::Int(5));
    // A minimum above the maximum pulls the maximum up to 9.
    other.SetMinimum(TValue::Int(9));
    EXPECT_EQ(other.Maximum().FIVal, 9);
    other.SetFormat(ifHMS); // not allowed for i16
    EXPECT_EQ(other.Format(), ifDec);
    // A plain type keeps no bit position or width.
    other.SetAddress({0x10, 5, 3});
    EXPECT_EQ(other.Address(), (TAddress{0x10, 0, 0}));
    other.SetDataType(idtU8);
    // Clamped to the U8 limit of 255.
    other.SetMaximum(TValue::Int(1000));
    EXPECT_EQ(other.Maximum().FIVal, 255);

    TDataItem field;
    field.SetDataType(idtBitField);
    // Bits 4 to 23 need a 32-bit base, and bit fields get the edit format.
    field.SetAddress({0, 4, 20});
    EXPECT_EQ(field.BaseType(), idtU32);
    EXPECT_EQ(field.Format(), ifEdit);
}

TEST(DataItem, ParameterStaysInsideItsRange) {
    TDataItem item;
    item.SetUsage(iuParam);
    item.SetMaximum(TValue::Int(10));
    TUpdateRecorder recorder;
    recorder.Attach(item);
    // A parameter clamps to its maximum (15 becomes 10) and counts as one value change.
    item.SetValueAsInt(15);
    EXPECT_EQ(item.ValueAsInt(), 10);
    EXPECT_EQ(recorder.ValueChanges, 1);
    // With the check off, values outside the range are stored as given.
    item.SetMinMaxCheck(false);
    item.SetValueAsInt(15);
    EXPECT_EQ(item.ValueAsInt(), 15);
    item.SetMinMaxCheck(true);
    item.SetDataType(idtU8);
    item.SetFormat(ifAscii);
    item.SetValueAsInt(65);
    EXPECT_EQ(item.ValueAsInt(), 65); // ascii is never clamped
}

TEST(DataItem, ValueWidensItsObservedRange) {
    TDataItem item;
    TUpdateRecorder recorder;
    recorder.Attach(item);
    // A value item is not clamped; it stretches its observed range instead: -7 lowers the minimum
    // and 3 raises the maximum.
    item.SetValueAsInt(-7);
    item.SetValueAsInt(3);
    item.SetValueAsInt(3);
    EXPECT_EQ(item.Minimum().FIVal, -7);
    EXPECT_EQ(item.Maximum().FIVal, 3);
    // The repeated 3 changes nothing, so only two updates arrive, each flagging value and range.
    EXPECT_EQ(recorder.Updates,
              (std::vector<TUpdate>{{false, false, true, true}, {false, false, true, true}}));
}

TEST(DataItem, ElementAccessOutOfRangeGivesZero) {
    TDataItem item;
    item.SetCount(2);
    // Indices are zero-based, so with a count of 2 the write to index 2 is ignored.
    item.SetValuesAsInt(1, 42);
    item.SetValuesAsInt(2, 43);
    EXPECT_EQ(item.ValuesAsInt(1), 42);
    // Reads outside 0..Count-1 give 0 rather than failing.
    EXPECT_EQ(item.ValuesAsInt(2), 0);
    EXPECT_EQ(item.ValuesAsInt(-1), 0);
    item.SetDataType(idtF64);
    // An out-of-range record carries no integer value.
    EXPECT_FALSE(item.ValuesAsRec(5).FHasInt);
}

TEST(DataItem, MultiplierZeroIsRefused) {
    TDataItem item;
    // Both the numeric and the text setter refuse zero and report false, leaving the multiplier at
    // 1.
    EXPECT_FALSE(item.SetMultiplier(0));
    EXPECT_FALSE(item.SetMultiplierAsText("0"));
    EXPECT_DOUBLE_EQ(item.Multiplier(), 1.0);
    EXPECT_TRUE(item.SetMultiplier(0.5));
    // Text is in scaled units, so 3 / 0.5 stores a raw 6.
    item.SetValueAsText("3");
    EXPECT_EQ(item.ValueAsInt(), 6);
}

TEST(DataItem, DefinitionTextsKeepTheValueWhenUnreadable) {
    TRegionalScope regional(',');
    TDataItem item;
    // Input accepts a dot, while output uses the regional comma set above.
    item.SetMultiplierAsText("0.25");
    EXPECT_EQ(item.MultiplierAsText(), "0,25");
    item.SetMultiplierAsText("abc");
    EXPECT_DOUBLE_EQ(item.Multiplier(), 0.25);
    // A "$" prefix reads as hex: $10 is 16.
    item.SetCountAsText("$10");
    EXPECT_EQ(item.Count(), 16);
    item.SetCountAsText("ten");
    EXPECT_EQ(item.Count(), 16);
    item.SetMaximumAsText("100");
    EXPECT_EQ(item.MaximumAsText(), "100");
    item.SetDataType(idtU8);
    item.SetFormat(ifAscii);
    // An ASCII item shows "-" for its limits and ignores limit text.
    EXPECT_EQ(item.MaximumAsText(), "-");
    item.SetMinimumAsText("5");
    EXPECT_EQ(item.Minimum().FIVal, 0);
}

TEST(DataItem, DisplayName) {
    TDataItem free;
    free.SetTitle("Power");
    EXPECT_EQ(free.DisplayName(), "Power");
    TProjectFixture f;
    TDataItem& item = f.AddItem(idtI16, iuValue);
    item.SetTitle("Power");
    item.SetSymbol("p1");
    EXPECT_EQ(item.DisplayName(), "Power");
    // The symbol appears in the name only once the project has debug info, as "symbol (title)", or
    // just the symbol when the title is empty.
    f.Project.FIsDebugInfo = true;
    EXPECT_EQ(item.DisplayName(), "p1 (Power)");
    item.SetTitle("");
    EXPECT_EQ(item.DisplayName(), "p1");
}

TEST(DataItem, SetDefaultsResetsTheMaskedFields) {
    TDataItem item;
    item.SetTitle("t");
    item.SetUnits("W");
    item.SetCount(3);
    item.SetValuesAsInt(2, 9);
    // Only the masked fields are reset: values go to zero while the count stays 3, and units
    // survive until named in a later mask.
    item.SetDefaults(dmTitle | dmValues);
    EXPECT_EQ(item.Title(), "");
    EXPECT_EQ(item.Units(), "W");
    EXPECT_EQ(item.Count(), 3);
    EXPECT_EQ(item.ValuesAsInt(2), 0);
    item.SetDefaults(dmCount | dmUnits);
    EXPECT_EQ(item.Count(), 1);
    EXPECT_EQ(item.Units(), "");
}

TEST(DataItem, AssignCopiesDefinitionAndValues) {
    TDataItem source;
    source.SetTitle("src");
    source.SetDataType(idtU32);
    source.SetCount(2);
    source.SetMultiplier(0.5);
    source.SetAddress({0x40, 0, 0});
    source.SetValuesAsInt(1, 77);
    TValueAliases aliases;
    aliases.AddAlias(1, "one");
    source.SetValueAliases(aliases);
    TDataItem copy;
    // Assign copies definition, values and aliases but leaves the copy its own ID.
    copy.Assign(source);
    EXPECT_EQ(copy.Title(), "src");
    EXPECT_EQ(copy.DataType(), idtU32);
    EXPECT_EQ(copy.Address(), source.Address());
    EXPECT_DOUBLE_EQ(copy.Multiplier(), 0.5);
    EXPECT_EQ(copy.ValuesAsInt(1), 77);
    EXPECT_TRUE(copy.ValueAliases().EqualProperties(aliases));
    EXPECT_NE(copy.ID(), source.ID());
}

TEST(DataItem, AllValuesAsText) {
    TDataItem item;
    item.SetCount(3);
    // Both ";" and whitespace separate input values; output always joins with ";".
    item.SetAllValuesAsText("1; 2 3");
    EXPECT_EQ(item.AllValuesAsText(), "1;2;3");
    TDataItem text;
    text.SetDataType(idtU8);
    text.SetFormat(ifAscii);
    text.SetCount(5);
    // Each character fills one U8 element (é as 0xE9). The unused elements stay zero and are left
    // out of the text.
    text.SetAllValuesAsText("Hé");
    EXPECT_EQ(text.AllValuesAsText(), "Hé");
    EXPECT_EQ(text.ValuesAsInt(1), 0xE9);
    EXPECT_EQ(text.ValuesAsInt(2), 0);
    text.SetFormat(ifDec);
    EXPECT_EQ(text.AllValuesAsText(), "72;233;0;0;0");
    TDataItem dates;
    dates.SetDataType(idtU32);
    dates.SetFormat(ifDateTime);
    dates.SetCount(2);
    // A zero raw value renders as this quoted date and time for each element.
    EXPECT_EQ(dates.AllValuesAsText(), "\"01/01/2000 00:00:00\";\"01/01/2000 00:00:00\"");
}

TEST(DataItem, LocalValueOfAValueItemIsNeverSent) {
    TProjectFixture f;
    TDataItem& item = f.AddItem(idtI16, iuValue);
    TUpdateRecorder recorder;
    recorder.Attach(item);
    // A value item shows what the target sends, so a local set only changes the copy: one value
    // change and no write.
    item.SetValueAsInt(5);
    EXPECT_EQ(item.ValueAsInt(), 5);
    EXPECT_EQ(recorder.ValueChanges, 1);
    EXPECT_TRUE(f.Project.Writes.empty());
}

TEST(DataItem, WriteOfAValueItem) {
    TProjectFixture f;
    // Two bytes per address unit, big-endian.
    f.Project.FBytesPerAddress = 2;
    f.Project.FEndianness = endBig;
    TDataItem& item = f.AddItem(idtU8, iuValue);
    item.SetCount(4);
    item.SetAddressValue(0x100);
    item.SetAddressOffset(2);
    item.SetWriteDelayMS(7);
    item.SetAllValuesAsText("1;2;3;4");
    // Each element takes whole target addresses: element 1 starts at address unit 1.
    EXPECT_TRUE(item.SetValuesToWriteAsInt(1, 0x99));
    ASSERT_EQ(f.Project.Writes.size(), 1u);
    const TTestProject::TWrite& w = f.Project.Writes[0];
    // Address value plus offset 2 plus element 1 at one unit per element.
    EXPECT_EQ(w.Address, 0x100u + 2 + 1);
    EXPECT_EQ(w.Data, (std::vector<uint8_t>{0x99, 4}));
    // The zero mask byte leaves the second byte of the unit untouched on the target.
    EXPECT_EQ(w.Mask, (std::vector<uint8_t>{0xFF, 0}));
    EXPECT_EQ(w.DelayMS, 7);
    EXPECT_EQ(item.ValuesAsInt(1), 2); // the new value arrives with the next read

    f.Project.FConnected = false;
    // When disconnected, the write fails and logs one error. The empty symbol and title give the
    // bare " ()" in the message.
    EXPECT_FALSE(item.SetValueToWrite(1));
    ASSERT_EQ(f.Log.size(), 1u);
    EXPECT_EQ(f.Log[0].first, lgError);
    EXPECT_EQ(f.Log[0].second,
              "Can't write value of data item \" ()\" now, either you are disconnected or don't "
              "have permissions.");
}

TEST(DataItem, WriteOfAParameterChangesTheLocalCopy) {
    TProjectFixture f;
    TDataItem& item = f.AddItem(idtI16, iuParam);
    item.SetMaximum(TValue::Int(100));
    // A parameter without a symbol is only a local copy: 150 is clamped to 100 and nothing reaches
    // the target.
    EXPECT_TRUE(item.SetValueToWriteAsText("150"));
    EXPECT_EQ(item.ValueAsInt(), 100);
    EXPECT_TRUE(f.Project.Writes.empty());

    item.SetSymbol("missing");
    item.SetTitle("T");
    // Once a symbol the project does not know is assigned, the write fails and names "symbol
    // (title)" in the log.
    EXPECT_FALSE(item.SetValueToWriteAsInt(1));
    ASSERT_EQ(f.Log.size(), 1u);
    EXPECT_EQ(f.Log[0].second,
              "Can't write the value of data item \"missing (T)\" to target system because either "
              "assigned debug symbol is invalid or debug info is not loaded!");
}

TEST(DataItem, AsciiTextWriteOfAValueIsOneBlock) {
    TProjectFixture f;
    TDataItem& item = f.AddItem(idtU8, iuValue);
    item.SetFormat(ifAscii);
    item.SetCount(4);
    item.SetAddressValue(0x20);
    // ASCII text goes out as one block at the item address, zero-padded to the 4-byte count, with
    // no mask.
    EXPECT_TRUE(item.SetAllValuesToWriteAsText("ok"));
    ASSERT_EQ(f.Project.Writes.size(), 1u);
    EXPECT_EQ(f.Project.Writes[0].Address, 0x20u);
    EXPECT_EQ(f.Project.Writes[0].Data, (std::vector<uint8_t>{'o', 'k', 0, 0}));
    EXPECT_TRUE(f.Project.Writes[0].Mask.empty());
    // The local copy stays empty until the target echoes the value on a read.
    EXPECT_EQ(item.AllValuesAsText(), "");
}

TEST(DataItem, ValidateTakesTheSymbolFromTheDebugInformation) {
    TProjectFixture f;
    f.Project.FDebugInfoLoaded = true;
    TSymbolInfo info;
    info.Address = {0x2000, 0, 0};
    info.DataType = idtU32;
    info.Count = 2;
    info.CompileUnit = "main.c";
    info.AddressWidth = 2;
    // The symbol is registered both qualified with its compile unit and bare.
    f.Project.FSymbols["main.c@speed"] = info;
    f.Project.FSymbols["speed"] = info;
    TDataItem& item = f.AddItem(idtI16, iuValue);
    // Setting the symbol validates the item against the debug info, which overwrites address,
    // type, count, unit and address width.
    item.SetSymbol("speed");
    EXPECT_TRUE(item.SymbolExists());
    EXPECT_EQ(item.Address().Value, 0x2000u);
    EXPECT_EQ(item.DataType(), idtU32);
    EXPECT_EQ(item.Count(), 2);
    EXPECT_EQ(item.CompileUnit(), "main.c");
    EXPECT_EQ(item.AddressWidth(), 2);
    // Two U32 elements give an 8-byte sample.
    EXPECT_EQ(item.Samples()[0].size(), 8u);
    EXPECT_TRUE(item.CanRead());

    // A retyped item keeps its own type and count, only the address follows.
    item.LockUpdate();
    item.SetRetyped(true);
    item.SetResetRetypedOnMatch(false);
    item.SetDataType(idtU8);
    item.UnlockUpdate(true);
    EXPECT_EQ(item.DataType(), idtU8);
    EXPECT_TRUE(item.Retyped());

    item.SetSymbol("nothing");
    EXPECT_FALSE(item.SymbolExists());
    EXPECT_FALSE(item.CanRead());
    // Even with an unknown symbol the list still reports data received.
    EXPECT_TRUE(f.List.DataReceived()); // an invalid symbol does not hold the list back
}
