// Data item lists: notifications, undo and redo, collections, CSV files.
#include "model/DataItemList.h"
#include "ItemTestSupport.h"
#include "TestFiles.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Mirrors the flags of one OnItemUpdate call; the defaulted == lets vectors of them be compared
// whole.
struct TListUpdate {
    int32_t Index;
    bool Params, Attributes, Value, MinMax;
    bool operator==(const TListUpdate&) const = default;
};

struct TListFixture {
    TTestProject Project;
    TDataItemList List;
    std::vector<TListUpdate> Updates;
    std::vector<std::pair<TKLogType, std::string>> Log;
    // With false the list has no project and no collections, which is enough for the tests of
    // ownership, undo and CSV.
    explicit TListFixture(bool AInProject = true) {
        if (AInProject) {
            List.SetProject(&Project);
            List.SetReadCollectionID(Project.FRead->ID());
            List.SetWriteCollectionID(Project.FWrite->ID());
        }
        // These callbacks are set after the project, so updates raised while attaching the
        // collections are not recorded. Tests clear Updates before the part they check anyway.
        List.SetOnLog([this](TKLogType c, const std::string& t) { Log.emplace_back(c, t); });
        List.SetOnItemUpdate([this](TDataItemList*, int32_t i, bool p, bool a, bool v, bool m) {
            Updates.push_back({i, p, a, v, m});
        });
    }
    // List.Add returns the new index; the reference stays owned by the list.
    TDataItem& Add(const std::string& ATitle, TItemDataType AType = idtI16, TItemUsage AUsage = iuValue) {
        auto item = std::make_unique<TDataItem>();
        item->SetTitle(ATitle);
        item->SetDataType(AType);
        item->SetUsage(AUsage);
        return *List.Items(List.Add(std::move(item)));
    }
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (const auto& item : List)
            titles.push_back(item->Title());
        return titles;
    }
    // Each notification is forwarded to the list's default action, so Undo and Redo change the
    // list itself.
    void ApplyUndoRedoByDefault() {
        List.SetOnUndoNotify([this](TUndoItem& AItem, TUndoNotification) { List.DefaultUndoAction(AItem); });
        List.SetOnRedoNotify([this](TUndoItem& AItem, TUndoNotification) { List.DefaultRedoAction(AItem); });
    }
};

} // namespace

TEST(DataItemList, OwnsItemsAndForwardsTheirUpdates) {
    TListFixture f(false);
    TDataItem& a = f.Add("a");
    TDataItem& b = f.Add("b");
    EXPECT_EQ(a.Parent(), &f.List);
    EXPECT_EQ(b.ListIndex(), 1);
    f.Updates.clear();
    b.SetUnits("V");
    b.SetValueAsInt(3);
    // SetUnits reports attributes only. SetValueAsInt reports the value and the min/max flag, both
    // at b's index 1.
    EXPECT_EQ(f.Updates,
              (std::vector<TListUpdate>{{1, false, true, false, false}, {1, false, false, true, true}}));
    // Extract gives up ownership and clears the parent, so later changes to the item reach no list
    // and b moves down to index 0.
    std::unique_ptr<TDataItem> taken = f.List.Extract(&a);
    EXPECT_EQ(taken->Parent(), nullptr);
    f.Updates.clear();
    taken->SetUnits("x");
    EXPECT_TRUE(f.Updates.empty());
    EXPECT_EQ(b.ListIndex(), 0);
    // Positions stay right when items move in front of an item that reported before.
    f.List.Insert(0, std::make_unique<TDataItem>());
    f.List.Exchange(0, 1);
    f.Updates.clear();
    b.SetUnits("A");
    EXPECT_EQ(f.Updates, (std::vector<TListUpdate>{{0, false, true, false, false}}));
}

TEST(DataItemList, DerivedFlags) {
    TListFixture f;
    // An empty list counts as having received its data.
    EXPECT_TRUE(f.List.DataReceived());
    TDataItem& a = f.Add("a");
    EXPECT_FALSE(f.List.DataReceived());
    // An item whose symbol does not exist no longer keeps the list from counting as received.
    a.SetSymbol("does_not_exist");
    EXPECT_TRUE(f.List.DataReceived());
    EXPECT_FALSE(f.List.IsPar());
    f.Add("p", idtU8, iuParam);
    EXPECT_TRUE(f.List.IsPar());
    f.List.HideAll();
    EXPECT_TRUE(f.List.AllHidden());
    f.List.ShowAll();
    EXPECT_TRUE(f.List.AllShown());
}

TEST(DataItemList, UndoAfterDeleteRangeRestoresTheWholeGroup) {
    TListFixture f(false);
    f.List.SetTrackChanges(true);
    f.ApplyUndoRedoByDefault();
    for (const char* title : {"a", "b", "c", "d", "e"})
        f.Add(title);
    // Removes a, b and c. The undo list then holds 8 entries: 5 adds and 3 deletes.
    f.List.DeleteRange(0, 3);
    EXPECT_EQ(f.Titles(), (std::vector<std::string>{"d", "e"}));
    EXPECT_EQ(f.List.UndoList().Count(), 8);
    // One Undo restores all three, leaving the 5 adds and 3 entries to redo.
    f.List.Undo();
    EXPECT_EQ(f.Titles(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(f.List.UndoList().Count(), 5);
    EXPECT_EQ(f.List.RedoList().Count(), 3);
    f.List.Redo();
    EXPECT_EQ(f.Titles(), (std::vector<std::string>{"d", "e"}));
    // The first Undo brings back the group, and the second removes "e", the last add.
    f.List.Undo();
    f.List.Undo(); // the last add
    EXPECT_EQ(f.Titles(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(DataItemList, UndoOfModificationsAndMoves) {
    TListFixture f(false);
    f.List.SetTrackChanges(true);
    f.ApplyUndoRedoByDefault();
    TDataItem& a = f.Add("a");
    f.Add("b");
    // Three undoable steps follow: count, title and exchange, undone below in reverse order.
    a.SetCount(3);
    a.SetTitle("changed");
    f.List.Exchange(0, 1);
    EXPECT_EQ(f.Titles(), (std::vector<std::string>{"b", "changed"}));
    f.List.Undo();
    EXPECT_EQ(f.Titles(), (std::vector<std::string>{"changed", "b"}));
    f.List.Undo();
    EXPECT_EQ(f.Titles(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(f.List.Items(0)->Count(), 3);
    f.List.Undo();
    EXPECT_EQ(f.List.Items(0)->Count(), 1);
    f.List.Redo();
    f.List.Redo();
    EXPECT_EQ(f.List.Items(0)->Title(), "changed");
    EXPECT_EQ(f.List.Items(0)->Count(), 3);
    // A new change clears the redo history.
    f.List.Undo();
    f.List.Items(0)->SetUnits("V");
    EXPECT_FALSE(f.List.CanRedo());
}

TEST(DataItemList, UndoWithoutTrackingDoesNothing) {
    TListFixture f(false);
    f.ApplyUndoRedoByDefault();
    f.Add("a");
    // Without tracking neither the add nor the delete is recorded.
    f.List.Delete(0);
    EXPECT_FALSE(f.List.CanUndo());
    f.List.SetTrackChanges(true);
    f.Add("b");
    f.List.SetTrackChanges(false);
    // Only the add of b was recorded, and undo with tracking off leaves it in place.
    f.List.Undo();
    EXPECT_EQ(f.Titles(), (std::vector<std::string>{"b"}));
}

TEST(DataItemList, ParametersEnterTheWriteCollectionWithTheirOffset) {
    TListFixture f;
    TDataItem& p = f.Add("p", idtU16, iuParam);
    // The write address is 0x100 + 4 = 0x104; the U16 value 0x1234 goes out low byte first as
    // {0x34, 0x12}.
    p.SetAddressValue(0x100);
    p.SetAddressOffset(4);
    p.SetMaximum(TValue::Int(0xFFFF));
    p.SetValueAsInt(0x1234);
    // A value item is not a parameter and stays out of the write collection.
    f.Add("value", idtU16, iuValue);
    TDataItem& bad = f.Add("bad", idtU8, iuParam);
    // A missing symbol keeps the item out and produces the single log entry checked below.
    bad.SetSymbol("gone");
    f.List.TriggerParamWrite(true);
    const TComCollection& write = *f.Project.FWrite;
    ASSERT_EQ(write.Count(), 1);
    EXPECT_EQ(write.Items(0).Address(), 0x104u);
    EXPECT_EQ(write.Items(0).Data(), (std::vector<uint8_t>{0x34, 0x12}));
    EXPECT_TRUE(write.Closed());
    ASSERT_EQ(f.Log.size(), 1u);
    EXPECT_EQ(f.Log[0].second,
              "Can't write the value of data item \"gone (bad)\" to target system because either "
              "assigned debug symbol is invalid or debug info is not loaded!");

    // With the project refusing writes, the trigger adds nothing.
    f.Project.FCanWrite = false;
    f.Project.FWrite->Clear();
    f.List.TriggerParamWrite(true);
    EXPECT_EQ(write.Count(), 0);
}

TEST(DataItemList, DistributeHandsReadDataToItems) {
    TListFixture f;
    TDataItem& value = f.Add("v", idtU16, iuValue);
    // The three items form one 4-byte segment from 0x10: a U16 at 0x10, a U8 at 0x12 and a bit
    // field in 0x13.
    value.SetAddressValue(0x10);
    TDataItem& param = f.Add("p", idtU8, iuParam);
    param.SetAddressValue(0x12);
    param.SetMaximum(TValue::Int(255));
    param.SetValueAsInt(9);
    TDataItem& field = f.Add("f", idtBitField, iuValue);
    field.SetAddressAsText("0x13.3:4"); // bits 3..6 of one byte
    f.List.UpdateCollection();
    f.Project.FRead->DataFinalize();
    ASSERT_EQ(f.Project.FRead->Count(), 1);
    const std::vector<uint8_t> read = {0x34, 0x12, 0x77, 0xA5};
    // Little-endian, 0x34, 0x12 give the value 0x1234, 0x77 goes to the parameter and 0xA5 to the
    // bit field.
    f.Project.FRead->Items(0).AddWholeData(read, true);

    f.Updates.clear();
    f.List.Distribute(*f.Project.FRead);
    EXPECT_EQ(value.ValueAsInt(), 0x1234);
    EXPECT_TRUE(value.DataReceived());
    EXPECT_EQ(param.ValueAsInt(), 9); // the host's value stays until a refresh is asked for
    EXPECT_TRUE(param.DataReceived());
    // 0xA5 >> 3 = 0b10100 and the low 4 bits are 0b0100 = 4.
    EXPECT_EQ(field.ValueAsInt(), 0x4); // 0xA5 = 1 0100 101b
    EXPECT_EQ(f.Updates,
              (std::vector<TListUpdate>{{0, false, false, true, true}, {2, false, false, true, true}}));
    EXPECT_TRUE(f.List.DataReceived());

    f.Updates.clear();
    // Identical bytes change no value, so no update is raised.
    f.List.Distribute(*f.Project.FRead);
    EXPECT_TRUE(f.Updates.empty());

    f.List.TriggerParamRead();
    f.List.Distribute(*f.Project.FRead);
    EXPECT_EQ(param.ValueAsInt(), 0x77);
    // After the refresh the parameter takes 0x77; its update carries the value flag but not the
    // min/max flag.
    EXPECT_EQ(f.Updates, (std::vector<TListUpdate>{{1, false, false, true, false}}));

    // Only other bits of the bit field's container changed: no update for it.
    f.Updates.clear();
    // 0x26 = 0010 0110b: bits 3..6 are still 0100b = 4.
    f.Project.FRead->Items(0).AddWholeData(std::vector<uint8_t>{0x34, 0x12, 0x77, 0x26}, true);
    f.List.Distribute(*f.Project.FRead);
    EXPECT_TRUE(f.Updates.empty());
}

TEST(DataItemList, FlushedCollectionDistributesNothingUntilTheNextRead) {
    TListFixture f;
    TDataItem& value = f.Add("v", idtU16, iuValue);
    f.List.UpdateCollection();
    f.Project.FRead->DataFinalize();
    TComCollectionItem& segment = f.Project.FRead->Items(0);
    segment.AddWholeData(std::vector<uint8_t>{0x01, 0x00}, true);
    f.List.Distribute(*f.Project.FRead);
    EXPECT_EQ(value.ValueAsInt(), 1);
    // After the flush the segment has no new data, so the item is neither updated nor marked
    // received.
    f.Project.FRead->Flush();
    value.ResetDataReceived();
    f.Updates.clear();
    f.List.Distribute(*f.Project.FRead);
    EXPECT_TRUE(f.Updates.empty());
    EXPECT_FALSE(value.DataReceived());
    // The next read after the flush is distributed, also with the bytes seen before.
    for (uint8_t low : {0x02, 0x02}) {
        segment.AddWholeData(std::vector<uint8_t>{low, 0x00}, true);
        f.List.Distribute(*f.Project.FRead);
        EXPECT_EQ(value.ValueAsInt(), 2);
        EXPECT_TRUE(value.DataReceived());
        f.Project.FRead->Flush();
        value.ResetDataReceived();
    }
    EXPECT_EQ(f.Updates, (std::vector<TListUpdate>{{0, false, false, true, true}}));
}

namespace {

// Items over three segments: [0x000, 0x004), [0x100, 0x106) and [0x200, 0x202).
struct TSpreadFixture : TListFixture {
    std::function<void(int32_t AIndex)> OnUpdate;
    TSpreadFixture() {
        // List order vs. segments: indices 0 and 2 are in [0x000, 0x004), indices 1, 5 and 3 in
        // [0x100, 0x106), and index 4 in [0x200, 0x202).
        for (const uint32_t address : {0x000u, 0x100u, 0x002u, 0x104u, 0x200u, 0x102u})
            Add("x", idtU16).SetAddressValue(address);
        List.UpdateCollection();
        Project.FRead->DataFinalize();
        // Replaces the base handler so a test can act from inside an update through OnUpdate.
        List.SetOnItemUpdate([this](TDataItemList*, int32_t i, bool p, bool a, bool v, bool m) {
            Updates.push_back({i, p, a, v, m});
            if (OnUpdate)
                OnUpdate(i);
        });
        Updates.clear();
    }
    void Read(int ASegment, uint8_t AFill) {
        TComCollectionItem& segment = Project.FRead->Items(ASegment);
        // Fills the whole segment with one byte, so each U16 item reads AFill twice, e.g. 0x11
        // gives 0x1111.
        segment.AddWholeData(std::vector<uint8_t>(static_cast<size_t>(segment.DataSize()), AFill), true);
    }
    std::vector<std::pair<int64_t, bool>> Values() const {
        std::vector<std::pair<int64_t, bool>> values;
        for (const auto& item : List)
            values.emplace_back(item->ValueAsInt(), item->DataReceived());
        return values;
    }
};

} // namespace

TEST(DataItemList, DistributeReachesOnlyTheItemsOfTheSegmentsRead) {
    TSpreadFixture f;
    ASSERT_EQ(f.Project.FRead->Count(), 3);
    f.Read(1, 0x11);
    f.List.Distribute(*f.Project.FRead);
    // Only the items of segment 1 are updated: indices 1, 3 and 5, in index order.
    EXPECT_EQ(f.Updates, (std::vector<TListUpdate>{{1, false, false, true, true},
                                                   {3, false, false, true, true},
                                                   {5, false, false, true, true}}));
    EXPECT_EQ(f.Values(),
              (std::vector<std::pair<int64_t, bool>>{
                  {0, false}, {0x1111, true}, {0, false}, {0x1111, true}, {0, false}, {0x1111, true}}));
}

// Whatever happened to the items since the last pass, or happens in a handler during it, the
// list raises the same updates as offering the samples to every item in order.
TEST(DataItemList, DistributeMatchesAWalkOverEveryItem) {
    struct TCase {
        const char* Name;
        std::function<void(TSpreadFixture&)> Before;
        std::function<void(TSpreadFixture&, int32_t)> InHandler;
    };
    // Moves item 4 from the unread segment to 0x103, inside segment 1, while item 1 is being
    // updated. A walk in index order would still reach it later.
    const auto moveLater = [](TSpreadFixture& f, int32_t AIndex) {
        if (AIndex == 1)
            f.List.Items(4)->SetAddressValue(0x103);
    };
    const TCase cases[] = {
        {"nothing changed", [](TSpreadFixture&) {}, nullptr},
        {"item moved into the segment read",
         [](TSpreadFixture& f) { f.List.Items(0)->SetAddressValue(0x101); }, nullptr},
        {"item moved out of it", [](TSpreadFixture& f) { f.List.Items(3)->SetAddressValue(0x001); }, nullptr},
        {"item grown past its end", [](TSpreadFixture& f) { f.List.Items(3)->SetCount(2); }, nullptr},
        {"item added", [](TSpreadFixture& f) { f.Add("new", idtU8).SetAddressValue(0x105); }, nullptr},
        {"item of no bytes at its end",
         [](TSpreadFixture& f) {
             f.Add("empty", idtU8).SetCount(0);
             f.List.Items(6)->SetAddressValue(0x106);
         },
         nullptr},
        {"items exchanged", [](TSpreadFixture& f) { f.List.Exchange(1, 4); }, nullptr},
        {"item deleted", [](TSpreadFixture& f) { f.List.Delete(0); }, nullptr},
        {"item restored from its text",
         [](TSpreadFixture& f) {
             TDataItem& item = *f.List.Items(4);
             TDataItem copy;
             copy.Assign(item);
             copy.SetAddressValue(0x102);
             item.DeSerialize(copy.Serialize());
         },
         nullptr},
        {"parameter refresh asked for",
         [](TSpreadFixture& f) {
             f.List.Items(5)->SetUsage(iuParam);
             f.List.TriggerParamRead();
         },
         nullptr},
        {"handler moves a later item into the segment read", [](TSpreadFixture&) {}, moveLater},
        {"every segment read",
         [](TSpreadFixture& f) {
             f.Read(0, 0x33);
             f.Read(2, 0x44);
         },
         moveLater},
    };
    // Two identical fixtures get the same history. Listed distributes through the list, while
    // walked offers the samples to each item in index order as the reference.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSpreadFixture listed, walked;
        for (TSpreadFixture* f : {&listed, &walked}) {
            // A full first read with fills 1, 2 and 3 gives every item a value before the pass
            // under test.
            for (int segment = 0; segment < 3; ++segment)
                f->Read(segment, static_cast<uint8_t>(segment + 1));
            f->List.Distribute(*f->Project.FRead);
            f->Project.FRead->Flush();
            c.Before(*f);
            if (c.InHandler)
                f->OnUpdate = [f, &c](int32_t AIndex) { c.InHandler(*f, AIndex); };
            f->Updates.clear();
            // Segment 1 is read with 0x22, which differs from its earlier fill of 2, so updates
            // must occur.
            f->Read(1, 0x22);
        }
        listed.List.Distribute(*listed.Project.FRead);
        for (int32_t i = 0; i < walked.List.Count(); ++i)
            walked.List.Items(i)->Distribute(*walked.Project.FRead);
        EXPECT_FALSE(listed.Updates.empty());
        EXPECT_EQ(listed.Updates, walked.Updates);
        EXPECT_EQ(listed.Values(), walked.Values());
    }
}

TEST(DataItemList, CsvExportIsReadBackByPythonAndByImport) {
    // Numbers in the expected rows below use '.' as decimal separator.
    TRegionalScope regional('.');
    TListFixture f(false);
    // The semicolon and quotes in the title and symbol test the quoting, since ';' is the
    // delimiter.
    TDataItem& a = f.Add("Power; L1", idtF64);
    a.SetSymbol("p \"x\"");
    a.SetBatchCount(3);
    // Stamps are 0.5, 0.375 and 0.25, matching the three sample rows below.
    const double values[] = {1.5, 2, -3};
    for (int j = 0; j < 3; ++j) {
        a.SetSampleValue(j, 0, TValue::Float(values[j]));
        a.SetTimeStamp(j, 0.5 - 0.125 * j);
    }
    a.SetMinimum(TValue::Float(-3));
    a.SetMaximum(TValue::Float(2));
    TDataItem& b = f.Add("B", idtI16);
    b.SetSymbol("b");
    b.SetAddressValue(0x10);
    b.SetValueAsInt(7);
    b.SetTimeStamp(0, 0.25);
    TTempFile file("export.csv");
    TCSVSettings settings;
    ASSERT_TRUE(f.List.ExportToCSV(file.Path(), settings));
    EXPECT_EQ(f.Log.back(),
              std::make_pair(lgInfo, "Data has been successfully exported to file \"" + file.Path() + "\"."));

    const std::string rows = PythonCsvRows(file.Path(), ';');
    // Each item takes two columns, time then value, with header texts in the first. Item B has one
    // sample, so its columns stay empty after the first sample row.
    EXPECT_EQ(rows, "p \"x\"||b|\n"
                    "Power; L1||B|\n"
                    "0x00000000||0x00000010|\n"
                    "value||value|\n"
                    "dec||dec|\n"
                    "8-byte-float||2-byte-signed|\n"
                    "-1||-1|\n"
                    "1||1|\n"
                    "0||0|\n"
                    "1||1|\n"
                    "-3||0|\n"
                    "2||7|\n"
                    "|||\n"
                    "0.5|1.5|0.25|7\n"
                    "0.375|2||\n"
                    "0.25|-3||\n");

    TListFixture g(false);
    ASSERT_TRUE(g.List.ImportFromCSV(file.Path(), settings));
    ASSERT_EQ(g.List.Count(), 2);
    const TDataItem& ia = *g.List.Items(0);
    EXPECT_EQ(ia.Title(), "Power; L1");
    EXPECT_EQ(ia.Symbol(), "p \"x\"");
    EXPECT_TRUE(ia.SymbolExists());
    EXPECT_EQ(ia.DataType(), idtF64);
    EXPECT_EQ(ia.BatchCount(), 3);
    for (int j = 0; j < 3; ++j) {
        EXPECT_DOUBLE_EQ(ia.SampleValue(j, 0).AsFloat(), values[j]);
        EXPECT_DOUBLE_EQ(ia.TimeStamps(j), 0.5 - 0.125 * j);
    }
    const TDataItem& ib = *g.List.Items(1);
    EXPECT_EQ(ib.Address().Value, 0x10u);
    EXPECT_EQ(ib.BatchCount(), 1);
    EXPECT_EQ(ib.ValueAsInt(), 7);
    // The maximum comes back as 7 from the file.
    EXPECT_EQ(ib.Maximum().FIVal, 7);
}

TEST(DataItemList, CsvImportShapesAndFailures) {
    TTempFile file("import.csv");
    TCSVSettings settings;
    // Only line config 1 stays enabled, so the header has one line, the titles.
    for (TCSVLineConfig& config : settings.FLineConfigs)
        config.Enabled = false;
    settings.FLineConfigs[1].Enabled = true;

    TListFixture f(false);
    // Five fields with a time column: three items.
    file.Write("t1;;t2;;t3\r\n0;1;0;2;0\n");
    ASSERT_TRUE(f.List.ImportFromCSV(file.Path(), settings));
    EXPECT_EQ(f.Titles(), (std::vector<std::string>{"t1", "t2", "t3"}));
    EXPECT_EQ(f.List.Items(0)->ValueAsInt(), 1);
    EXPECT_EQ(f.List.Items(2)->BatchCount(), 1);
    EXPECT_EQ(f.List.Items(2)->ValueAsInt(), 0); // its value field is missing

    // Without a time column the stamps advance by the increment.
    settings.FTimeColumn = false;
    settings.FTimeStartMode = TTimeStartMode::tsRelative;
    settings.FTimeStart = 10;
    settings.FTimeIncrement = 0.5;
    file.Write("x\n1\n2\n");
    ASSERT_TRUE(f.List.ImportFromCSV(file.Path(), settings));
    ASSERT_EQ(f.List.Count(), 1);
    // Relative start 10 with increment 0.5 gives the second sample the stamp 10.5.
    EXPECT_DOUBLE_EQ(f.List.Items(0)->TimeStamps(1), 10.5);
    EXPECT_EQ(f.List.Items(0)->SampleValue(1, 0).AsInt(), 2);

    // A hostile line does not create an item per delimiter.
    f.List.SetMaxImportItems(50);
    // One million delimiters: the import stops at the 50-item limit, logs an error and still
    // reports success.
    file.Write(std::string(1000000, ';') + "\n");
    f.Log.clear();
    EXPECT_TRUE(f.List.ImportFromCSV(file.Path(), settings));
    EXPECT_EQ(f.List.Count(), 50);
    ASSERT_FALSE(f.Log.empty());
    EXPECT_EQ(f.Log[0].first, lgError);
    EXPECT_NE(f.Log[0].second.find("holds more data items than the 50 one import may create"),
              std::string::npos);

    // An empty file fails with its own message.
    file.Write("");
    f.Log.clear();
    EXPECT_FALSE(f.List.ImportFromCSV(file.Path(), settings));
    EXPECT_EQ(f.Log.back(),
              std::make_pair(lgError, "File \"" + file.Path() + "\" contains no data to import!"));

    f.Log.clear();
    EXPECT_FALSE(f.List.ImportFromCSV(file.Path() + ".missing", settings));
    EXPECT_EQ(f.Log.back().first, lgError);
    // The failed imports above leave the list without items, so the export is refused.
    EXPECT_FALSE(f.List.ExportToCSV(file.Path(), settings));
    EXPECT_EQ(f.Log.back(),
              std::make_pair(lgError, "No data items to export to file \"" + file.Path() + "\"!"));
}

// Export, import and export again give the same file, whatever the header lines' order and
// the delimiter, also for a lone item with empty fields.
TEST(DataItemList, CsvRoundTripsWithoutDrift) {
    TRegionalScope regional('.');
    TTempFile first("first.csv"), second("second.csv");
    struct {
        const char* What;
        char Delimiter;
        std::vector<int32_t> Lines; // header lines in file order
        int Items;
    } cases[] = {
        {"range before scaling", ';', {11, 10, 5, 7, 8, 9, 6, 1}, 2},
        {"tab, empty titles", '\t', {1, 0, 7, 8, 11}, 2},
        {"space, empty titles", ' ', {1, 0, 10, 11}, 3},
        {"one item, empty symbol", ';', {0, 1, 11}, 1},
    };
    for (const auto& c : cases) {
        TCSVSettings settings;
        settings.FDelimiter = c.Delimiter;
        settings.FTimeColumn = false;
        for (size_t i = 0; i < settings.FLineConfigs.size(); ++i)
            settings.FLineConfigs[i] = {i < c.Lines.size() ? c.Lines[i] : 12, i < c.Lines.size()};
        TListFixture f(false);
        for (int i = 0; i < c.Items; ++i) {
            // The first item has an empty title, to check that empty fields survive the round
            // trip.
            TDataItem& item = f.Add(i == 0 ? "" : "item " + std::to_string(i), idtI32, iuParam);
            item.SetMultiplier(2);
            item.SetOffset(1);
            item.SetMinimumAsText("-3");
            item.SetMaximumAsText("1");
            item.SetValueAsInt(i);
        }
        ASSERT_TRUE(f.List.ExportToCSV(first.Path(), settings)) << c.What;
        TListFixture g(false);
        ASSERT_TRUE(g.List.ImportFromCSV(first.Path(), settings)) << c.What << "\n" << first.Read();
        ASSERT_EQ(g.List.Count(), c.Items) << c.What << "\n" << first.Read();
        EXPECT_EQ(g.List.Items(0)->MaximumAsText(), "1") << c.What;
        if (std::find(c.Lines.begin(), c.Lines.end(), 10) != c.Lines.end()) {
            EXPECT_EQ(g.List.Items(0)->MinimumAsText(), "-3") << c.What;
        }
        ASSERT_TRUE(g.List.ExportToCSV(second.Path(), settings)) << c.What;
        // The second export must match the first byte for byte.
        EXPECT_EQ(second.Read(), first.Read()) << c.What;
    }
}

TEST(DataItemList, CsvDigitsAreBounded) {
    TTempFile file("digits.csv");
    TCSVSettings settings;
    settings.FTimeColumn = false;
    for (TCSVLineConfig& config : settings.FLineConfigs)
        config.Enabled = false;
    // Only config 6 is read, with index 6; its huge value must end up clamped to MaxDigits.
    settings.FLineConfigs[6].Enabled = true;
    settings.FLineConfigs[6].Index = 6;
    file.Write("1000000000\n5\n");
    TListFixture f(false);
    ASSERT_TRUE(f.List.ImportFromCSV(file.Path(), settings));
    TDataItem& item = *f.List.Items(0);
    EXPECT_EQ(item.Digits(), TDataItem::MaxDigits);
    item.SetDataType(idtF64);
    item.SetMaximum(TValue::Float(3));
    // A bounded digit count keeps the maximum's text short enough to parse back as 3.
    EXPECT_LT(item.MaximumAsText().size(), 64u);
    EXPECT_TRUE(item.SetMaximumAsText(item.MaximumAsText()));
    EXPECT_EQ(item.Maximum().AsFloat(), 3);
    item.SetDigits(-7);
    // A negative count below -1 is clamped to -1.
    EXPECT_EQ(item.Digits(), -1);
}

TEST(DataItemList, CsvTimeTexts) {
    TCSVSettings settings;
    // 86400 seconds per day, so the fractions add 1 s and 0.25 s to the day value.
    const TDateTime stamp = 44001.5 + 1.0 / 86400.0 + 0.25 / 86400.0; // 250 ms past 12:00:01
    struct {
        TTimeFormat Format;
        const char* Text;
    } const cases[] = {
        {TTimeFormat::tfDateTime, "19.06.2020 12:00:01"},
        {TTimeFormat::tfDateTimeMS, "19.06.2020 12:00:01 250 ms"},
        {TTimeFormat::tfMilliseconds, "3801729601250"},
    };
    for (const auto& c : cases) {
        settings.FTimeFormat = c.Format;
        EXPECT_EQ(settings.TimeToString(stamp), c.Text);
        EXPECT_NEAR(settings.StringToTime(c.Text, 0),
                    c.Format == TTimeFormat::tfDateTime ? stamp - 0.25 / 86400.0 : stamp, 1e-9);
    }
    settings.FTimeFormat = TTimeFormat::tfDateTimeMS;
    // The "ms" suffix is matched regardless of letter case.
    EXPECT_NEAR(settings.StringToTime("19.06.2020 12:00:01 250 MS", 0), stamp, 1e-9);
    // Text that cannot be parsed yields the fallback argument, here 3.
    EXPECT_DOUBLE_EQ(settings.StringToTime("garbage", 3), 3);
}
