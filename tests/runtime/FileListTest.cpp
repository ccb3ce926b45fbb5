// File entries and file lists of a project: selection, reports, XML form.
#include "model/FileList.h"
#include "Xml.h"

#include <gtest/gtest.h>

namespace {

class FileListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Records every report as a (type, item) pair, so the tests can compare the exact
        // sequence, order included.
        FList.OnUpdate = [this](TGlobalEventType AType, void* AItem) { FEvents.push_back({AType, AItem}); };
    }
    // The list takes ownership through Add. The downcast of the returned pointer holds only
    // because the entry is created here as a TDebugInfoFileEntry.
    TDebugInfoFileEntry* AddEntry(const std::string& AName) {
        auto entry = std::make_unique<TDebugInfoFileEntry>();
        entry->SetFileName(AName);
        return static_cast<TDebugInfoFileEntry*>(FList.Add(std::move(entry)));
    }

    // Entries that Load creates come from this factory, so a loaded list holds debug-info entries
    // like those AddEntry makes.
    TFileList FList{nullptr, [] { return std::make_unique<TDebugInfoFileEntry>(); }};
    std::vector<std::pair<TGlobalEventType, void*>> FEvents;
};

TEST_F(FileListTest, SelectionIsClampedAndReportedForOldAndNewEntry) {
    FList.SetItemIndex(3);
    EXPECT_EQ(FList.ItemIndex(), -1) << "ignored on an empty list";
    TFileEntry* a = AddEntry("${PROJ_DIR}/a.elf");
    TFileEntry* b = AddEntry("/x/b.elf");
    // Each addition pulls the selection into the list, so the first entry moves it from -1 to 0.
    EXPECT_EQ(FList.ItemIndex(), 0) << "an addition clamps the selection into the list";
    FEvents.clear();
    // 99 is clamped to the last index, 1. The change is reported for both the old selection a and
    // the new one b, in that order.
    FList.SetItemIndex(99);
    EXPECT_EQ(FList.ItemIndex(), 1);
    EXPECT_EQ(FEvents,
              (std::vector<std::pair<TGlobalEventType, void*>>{{TGlobalEventType::geFileEntryChanged, a},
                                                               {TGlobalEventType::geFileEntryChanged, b}}));
    FList.Exchange(0, 1);
    EXPECT_EQ(FList.Item(), b) << "the selection moves with its entry";
    EXPECT_EQ(FList.ItemIndex(), 0);
    // The path lookup ignores letter case: "/X/B.ELF" finds "/x/b.elf" at index 0 after the
    // exchange.
    EXPECT_EQ(FList.FindByPath("/X/B.ELF"), 0);
    EXPECT_EQ(FList.FindByPath("/x/c.elf"), -1);
    FList.Delete(0);
    FList.Delete(0);
    EXPECT_EQ(FList.ItemIndex(), -1);
    EXPECT_EQ(FEvents.back().first, TGlobalEventType::geFileEntryRemoved);
}

TEST_F(FileListTest, ChangesWhileLockedArriveAsOneListReport) {
    TDebugInfoFileEntry* entry = AddEntry("a.elf");
    FEvents.clear();
    entry->SetFileName("a.elf");
    EXPECT_TRUE(FEvents.empty()) << "an unchanged value is no change";
    // While locked, the mode change and the addition are not reported one by one.
    // UnlockUpdate(true) sends one list-changed report with the list itself as the item.
    FList.LockUpdate();
    entry->SetMode(diUnit);
    AddEntry("b.elf");
    FList.UnlockUpdate(true);
    EXPECT_EQ(FEvents, (std::vector<std::pair<TGlobalEventType, void*>>{
                           {TGlobalEventType::geFileListChanged, &FList}}));
}

TEST_F(FileListTest, SavedListReloadsEntriesModesAndSelection) {
    AddEntry("a.elf")->SetLink(true);
    // The characters < & > in the name make Save escape them, and the reread text must give them
    // back unchanged.
    AddEntry("b <&> c.elf")->SetMode(diUnit);
    FList.SetItemIndex(1);
    TXml document;
    FList.Save(*document.Nodes().Add("files"));
    TXml reread;
    reread.SetText(document.Text());
    TFileList loaded(nullptr, [] { return std::make_unique<TDebugInfoFileEntry>(); });
    loaded.Load(*reread.Root());
    EXPECT_TRUE(loaded.EqualProperties(FList));
    EXPECT_EQ(loaded.ItemIndex(), 1);

    // The same document loads into a list that makes application entries: both entries arrive, but
    // they compare unequal to the debug-info entries.
    TFileList applications(nullptr, [] { return std::make_unique<TApplicationFileEntry>(); });
    applications.Load(*reread.Root());
    EXPECT_EQ(applications.Count(), 2);
    EXPECT_FALSE(applications.EqualProperties(FList)) << "entries of another class differ";

    TXml bad;
    bad.SetText(
        "<files><file_entry><file_path>x</file_path></file_entry><default_file>7</default_file></files>");
    // default_file 7 with only one entry is clamped to index 0.
    loaded.Load(*bad.Root());
    EXPECT_EQ(loaded.ItemIndex(), 0) << "the stored selection is clamped";
}

} // namespace
