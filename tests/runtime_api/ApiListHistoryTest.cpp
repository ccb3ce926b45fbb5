// A list built through the exports, then changed by the list operations the host cannot
// call (DeleteRange with undo, CSV export and import). The export functions are the ones
// linked into this program, so the test can reach the list behind a handle.
#include "../runtime/ItemTestSupport.h"
#include "../runtime/TestFiles.h"
#include "PxRuntimeApi.h"
#include "api/DataItemEx.h"
#include "api/HandleTable.h"
#include "api/PXDataItemList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The settings AddItem gives an item through the exports, also used by ExpectItem as the expected
// values.
struct TItemDef {
    const char* Title;
    const char* Symbol;
    TPXItemDataType Type;
    TPXItemFormat Format;
    uint32_t Address;
    double Multiplier;
    const char* Units;
    TPXItemUsage Usage;
    double Value; // raw, before multiplier and offset
};

// Two-call protocol: the first call with a null buffer asks for the size, the second fills a
// string of exactly that size. A reported size of 0 skips the second call and yields "", and any
// result other than 1 yields "<failed>".
std::string TextOf(TPXResult (*AGetter)(uint64_t, char*, int32_t*), uint64_t AHandle) {
    int32_t size = -1;
    if (AGetter(AHandle, nullptr, &size) != 1)
        return "<failed>";
    std::string text(static_cast<size_t>(size), '\0');
    if (size > 0 && AGetter(AHandle, text.data(), &size) != 1)
        return "<failed>";
    return text;
}

// Splits at '\n'; a last line without a newline is still returned, and a trailing newline adds no
// empty line.
std::vector<std::string> Lines(const std::string& AText) {
    std::vector<std::string> lines;
    std::istringstream stream(AText);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

class ApiListHistory : public ::testing::Test {
protected:
    // Destroys each list made by NewList exactly once, expecting success.
    void TearDown() override {
        for (IPXDataItemList list : FLists)
            EXPECT_EQ(PXDataItemListDestroy(list), 1);
    }

    // Registers the list so TearDown destroys it even when the test fails.
    IPXDataItemList NewList() {
        IPXDataItemList list = 0;
        EXPECT_EQ(PXDataItemListCreate(&list), 1);
        FLists.push_back(list);
        return list;
    }
    // Reaches the model behind an export handle through the handle table; it throws rather than
    // returning null, so a wrong handle stops the test instead of being dereferenced.
    static TDataItemListEx& ListOf(IPXDataItemList AList) {
        auto facade = HandleTable().Find<TPXDataItemList>(AList);
        if (!facade)
            throw std::runtime_error("no list facade");
        return facade->List();
    }
    static int32_t Count(IPXDataItemList AList) {
        // The -1 start value shows up if the export leaves the count unwritten.
        int32_t count = -1;
        EXPECT_EQ(PXDataItemListGetIPXDataItemListCount(AList, &count), 1);
        return count;
    }
    static IPXDataItem ItemAt(IPXDataItemList AList, int32_t AIndex) {
        // The 77 start value shows up if the export leaves the item unwritten.
        IPXDataItem item = 77;
        EXPECT_EQ(PXDataItemListGetIPXDataItemListItem(AList, AIndex, &item), 1);
        return item;
    }

    static IPXDataItem AddItem(IPXDataItemList AList, const TItemDef& ADef) {
        IPXDataItem item = 0;
        EXPECT_EQ(PXDataItemListIPXDataItemListAddItem(AList, &item), 1);
        EXPECT_EQ(PXDataItemSetIPXDataItemTitle(item, ADef.Title), 1);
        EXPECT_EQ(PXDataItemSetIPXDataItemSymbol(item, ADef.Symbol), 1);
        EXPECT_EQ(PXDataItemSetIPXDataItemDataType(item, ADef.Type), 1);
        EXPECT_EQ(PXDataItemSetIPXDataItemFormat(item, ADef.Format), 1);
        EXPECT_EQ(PXDataItemSetIPXDataItemAddressValue(item, ADef.Address), 1);
        EXPECT_EQ(PXDataItemSetIPXDataItemMultiplier(item, ADef.Multiplier), 1);
        EXPECT_EQ(PXDataItemSetIPXDataItemUnits(item, ADef.Units), 1);
        EXPECT_EQ(PXDataItemSetIPXDataItemUsage(item, ADef.Usage), 1);
        // Room for the value: a parameter's value is held inside its range.
        EXPECT_EQ(PXDataItemSetIPXDataItemMinimum(item, -1000), 1);
        EXPECT_EQ(PXDataItemSetIPXDataItemMaximum(item, 1000), 1);
        EXPECT_EQ(PXDataItemSetIPXDataItemValue(item, ADef.Value), 1);
        return item;
    }

    // The symbol is not compared here; the CSV test checks it through the model.
    static void ExpectItem(IPXDataItem AItem, const TItemDef& ADef) {
        SCOPED_TRACE(ADef.Title);
        EXPECT_EQ(TextOf(PXDataItemGetIPXDataItemTitle, AItem), ADef.Title);
        EXPECT_EQ(TextOf(PXDataItemGetIPXDataItemUnits, AItem), ADef.Units);
        TPXItemDataType type = pxdtOther;
        TPXItemFormat format = pxdfEdit;
        TPXItemUsage usage = pxduValue;
        uint32_t address = 0;
        double multiplier = 0, value = 0;
        ASSERT_EQ(PXDataItemGetIPXDataItemDataType(AItem, &type), 1);
        ASSERT_EQ(PXDataItemGetIPXDataItemFormat(AItem, &format), 1);
        ASSERT_EQ(PXDataItemGetIPXDataItemUsage(AItem, &usage), 1);
        ASSERT_EQ(PXDataItemGetIPXDataItemAddressValue(AItem, &address), 1);
        ASSERT_EQ(PXDataItemGetIPXDataItemMultiplier(AItem, &multiplier), 1);
        ASSERT_EQ(PXDataItemGetIPXDataItemValue(AItem, &value), 1);
        EXPECT_EQ(type, ADef.Type);
        EXPECT_EQ(format, ADef.Format);
        EXPECT_EQ(usage, ADef.Usage);
        EXPECT_EQ(address, ADef.Address);
        EXPECT_DOUBLE_EQ(multiplier, ADef.Multiplier);
        EXPECT_DOUBLE_EQ(value, ADef.Value);
    }

    // A destroyed model object leaves an empty shell: everything but Destroy refuses,
    // and nothing is written.
    static void ExpectEmptyShell(IPXDataItem AItem) {
        // Start values 99 and 42 prove that refusing calls write nothing.
        int32_t size = 99;
        double value = 42;
        EXPECT_EQ(PXDataItemGetIPXDataItemTitle(AItem, nullptr, &size), 0);
        EXPECT_EQ(size, 99);
        EXPECT_EQ(PXDataItemGetIPXDataItemValue(AItem, &value), 0);
        EXPECT_EQ(value, 42);
        EXPECT_EQ(PXDataItemSetIPXDataItemTitle(AItem, "again"), 0);
        EXPECT_EQ(PXDataItemIPXDataItemForceUpdate(AItem), 0);
    }

    // The runtime reads the locale on the first export call; the scope restores the
    // settings the other tests of this program expect.
    TRegionalScope FRegional{'.'};
    std::vector<IPXDataItemList> FLists;
};

// Five items mixing types, formats and usages, with non-1 multipliers and all values inside the
// -1000..1000 range AddItem sets.
const TItemDef Five[] = {
    {"a", "", pxdtU8, pxdfDec, 0x10, 1, "", pxduValue, 7},
    {"b", "sym_b", pxdtI16, pxdfHex, 0x20, 0.5, "V", pxduParam, -3},
    {"c", "", pxdtF32, pxdfDec, 0x30, 1, "W", pxduValue, 1.25},
    {"d", "sym_d", pxdtU32, pxdfBin, 0x40, 2, "A", pxduParam, 6},
    {"e", "", pxdtI64, pxdfDec, 0x50, 1, "s", pxduValue, -9},
};

} // namespace

TEST_F(ApiListHistory, UndoOfDeleteRangeBringsTheItemsBackButNotTheirOldHandles) {
    IPXDataItemList list = NewList();
    std::vector<IPXDataItem> items;
    for (const TItemDef& def : Five)
        items.push_back(AddItem(list, def));
    TDataItemListEx& model = ListOf(list);
    std::vector<std::string> before;
    // Snapshots taken before tracking starts, to compare with the items Undo restores.
    for (int32_t i = 0; i < model.Count(); ++i)
        before.push_back(model.Items(i)->Serialize());
    // Tracking must be on before DeleteRange so the deletion is recorded; the notify handlers
    // apply the default undo and redo actions.
    model.SetTrackChanges(true);
    model.SetOnUndoNotify([&](TUndoItem& AItem, TUndoNotification) { model.DefaultUndoAction(AItem); });
    model.SetOnRedoNotify([&](TUndoItem& AItem, TUndoNotification) { model.DefaultRedoAction(AItem); });

    // Removes the three items at indexes 1 to 3 ("b", "c", "d"), leaving "a" and "e", so the count
    // is 2.
    model.DeleteRange(1, 3);
    ASSERT_EQ(Count(list), 2);
    for (int k = 1; k <= 3; ++k)
        ExpectEmptyShell(items[k]);
    int32_t index = -5;
    // IndexOf returns 1 even for a handle not in the list; the index then reads -1, while "e" has
    // moved to index 1.
    ASSERT_EQ(PXDataItemListIPXDataItemListIndexOf(list, items[2], &index), 1);
    EXPECT_EQ(index, -1);
    ASSERT_EQ(PXDataItemListIPXDataItemListIndexOf(list, items[4], &index), 1);
    EXPECT_EQ(index, 1);

    // One Undo restores all three items, because the range was recorded as one group.
    model.Undo();
    ASSERT_EQ(Count(list), 5);
    EXPECT_FALSE(model.CanUndo()) << "the whole range was one group";
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(model.Items(i)->Serialize(), before[static_cast<size_t>(i)]) << i;
        EXPECT_NE(dynamic_cast<TDataItemEx*>(model.Items(i)), nullptr) << "made as an interface item";
    }
    // Surviving items keep their handles and their positions.
    EXPECT_EQ(ItemAt(list, 0), items[0]);
    EXPECT_EQ(ItemAt(list, 4), items[4]);
    ExpectItem(items[0], Five[0]);
    ExpectItem(items[4], Five[4]);
    for (int k = 1; k <= 3; ++k) {
        // Restored items come back under new handles; the old handles stay shells.
        EXPECT_NE(ItemAt(list, k), items[k]) << "a restored item is a new object";
        ExpectEmptyShell(items[k]);
    }

    // Redo deletes the range again, so "a" and "e" sit at indexes 0 and 1.
    model.Redo();
    ASSERT_EQ(Count(list), 2);
    EXPECT_EQ(ItemAt(list, 0), items[0]);
    EXPECT_EQ(ItemAt(list, 1), items[4]);
    ExpectItem(items[4], Five[4]);
    for (int k = 1; k <= 3; ++k) {
        // A shell can be destroyed once: the first Destroy succeeds, the second fails because the
        // handle is gone.
        EXPECT_EQ(PXDataItemDestroy(items[k]), 1);
        EXPECT_EQ(PXDataItemDestroy(items[k]), 0);
    }
    EXPECT_EQ(Count(list), 2) << "destroying a shell touches no list";
}

// Python reads the file back as an independent CSV parser; the test skips when python3 is missing.
TEST_F(ApiListHistory, CsvExportIsReadByPythonAndImportRebuildsTheItems) {
    if (!PythonAvailable())
        GTEST_SKIP() << "python3 is not installed: nothing to read the CSV file back with";
    // A ';' (the separator) and quotes in the titles test the export's quoting.
    const TItemDef defs[] = {
        {"Power; L1", "p_l1", pxdtF64, pxdfDec, 0x100, 1, "W", pxduValue, 1.5},
        {"Mode \"x\"", "", pxdtI16, pxdfHex, 0x10, 0.5, "", pxduParam, -7},
    };
    IPXDataItemList list = NewList();
    for (const TItemDef& def : defs)
        ExpectItem(AddItem(list, def), def);
    TTempFile file("api_list.csv");
    const TCSVSettings settings; // 13 header lines, a time column per item, ";"
    ASSERT_TRUE(ListOf(list).ExportToCSV(file.Path(), settings));

    // Each row comes back with its fields joined by '|', two fields per item: header values stand
    // in the first field of each item's pair, sample values in the second.
    const std::vector<std::string> rows = Lines(PythonCsvRows(file.Path(), ';'));
    // 13 header lines plus 1 sample line give 14 rows.
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[0], "p_l1|||");
    // The title with ';' and quotes comes back whole, so the export quoted it in a way Python
    // reads.
    EXPECT_EQ(rows[1], "Power; L1||Mode \"x\"|");
    EXPECT_EQ(rows[2], "0x00000100||0x00000010|");
    EXPECT_EQ(rows[3], "value||parameter|");
    EXPECT_EQ(rows[4], "dec||hex|");
    EXPECT_EQ(rows[5], "8-byte-float||2-byte-signed|");
    // The multipliers 1 and 0.5 are on header row 7.
    EXPECT_EQ(rows[7], "1||0.5|");
    EXPECT_EQ(rows[12], "|||");
    // The sample line holds raw values, without the multiplier.
    const std::string& sample = rows[13];
    // Exactly three '|' means four fields; an unquoted ';' in the sample would change the count.
    ASSERT_EQ(std::count(sample.begin(), sample.end(), '|'), 3) << sample;
    const size_t first = sample.find('|'), second = sample.find('|', first + 1),
                 third = sample.find('|', second + 1);
    EXPECT_EQ(sample.substr(first + 1, second - first - 1), "1.5");
    // The raw -7, not -7 × 0.5 = -3.5.
    EXPECT_EQ(sample.substr(third + 1), "-7");

    IPXDataItemList copy = NewList();
    TDataItemListEx& imported = ListOf(copy);
    // Imports into a fresh, empty list, so the count shows exactly what the file held.
    ASSERT_TRUE(imported.ImportFromCSV(file.Path(), settings));
    ASSERT_EQ(Count(copy), 2);
    const TDataItemListEx& original = ListOf(list);
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TDataItem& a = *original.Items(i);
        const TDataItem& b = *imported.Items(i);
        EXPECT_NE(dynamic_cast<const TDataItemEx*>(&b), nullptr);
        EXPECT_EQ(b.Title(), a.Title());
        EXPECT_EQ(b.Symbol(), a.Symbol());
        // SymbolExists is checked only where a symbol was given.
        if (!a.Symbol().empty()) {
            EXPECT_TRUE(b.SymbolExists());
        }
        EXPECT_EQ(b.DataType(), a.DataType());
        EXPECT_EQ(b.Format(), a.Format());
        EXPECT_EQ(b.Usage(), a.Usage());
        EXPECT_EQ(b.Address().Value, a.Address().Value);
        EXPECT_DOUBLE_EQ(b.Multiplier(), a.Multiplier());
        // Compared with the raw definition value, since the CSV carries raw values.
        EXPECT_DOUBLE_EQ(b.Value(), defs[i].Value);
    }
}
