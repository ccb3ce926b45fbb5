// The runtime's plug-in lists with real plug-in libraries.
#include "plugins/PluginList.h"
#include "PluginDriver.h"
#include "TestPluginLib.h"
#include "Xml.h"
#include "plugins/PluginAppCodec.h"
#include "plugins/PluginProtocol.h"

#include <gtest/gtest.h>

namespace {

// Type of a list report plus the reported plug-in's ID, empty when the report carries no plug-in.
struct TEvent {
    TGlobalEventType Type;
    std::string ID;
    bool operator==(const TEvent&) const = default;
};

class PluginListTest : public ::testing::Test {
protected:
    void SetUp() override {
        FList->OnChange = [this](TGlobalEventType AType, TPlugin* APlugin) {
            FEvents.push_back({AType, APlugin ? APlugin->PluginID() : ""});
        };
    }
    // testprt, testother, testbare in this order.
    void AddThree() {
        // The library testprt_other reports the ID testother, which later lookups use.
        ASSERT_EQ(FList->AddByPath(TestPluginPath("testprt")), 0);
        ASSERT_EQ(FList->AddByPath(TestPluginPath("testprt_other")), 1);
        ASSERT_EQ(FList->AddByPath(TestPluginPath("testbare")), 2);
    }

    // The list accepts only protocol plug-ins; other kinds are refused when added.
    std::unique_ptr<TPluginList> FList = TPluginList::Of<TPluginProtocol>();
    std::vector<TEvent> FEvents;
};

TEST_F(PluginListTest, SamePathInAnyCaseOrSeparatorFindsTheFirstEntryWithoutReloading) {
    const std::string path = TestPluginPath("testprt");
    ASSERT_EQ(FList->AddByPath(path), 0);
    EXPECT_EQ(FList->ItemIndex(), 0) << "the first entry is selected";
    // Clearing the call log lets the test show that adding the same path again does not query the
    // library.
    ClearPluginCalls(*FList->Ref(0));
    std::string variant = path;
    // Turns every '/' into '\\' and upper-cases the rest, so only case and separators differ from
    // the stored path.
    for (char& c : variant)
        c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The existing index is returned. The count stays 1, the library gets no call, and only the
    // first addition is reported.
    EXPECT_EQ(FList->AddByPath(variant), 0);
    EXPECT_EQ(FList->FindByPath(variant), 0);
    EXPECT_EQ(FList->Count(), 1);
    EXPECT_EQ(PluginCalls(*FList->Ref(0)), "") << "the library was not asked again";
    EXPECT_EQ(FEvents, (std::vector<TEvent>{{TGlobalEventType::gePluginAdded, "testprt"}}));
}

TEST_F(PluginListTest, SecondLibraryWithAnExistingIdentifierIsRefusedAndUnloaded) {
    ASSERT_EQ(FList->AddByPath(TestPluginPath("testprt")), 0);
    // This library reports testprt's ID, so the add returns the existing index 0 and keeps the
    // first path. dlopen with RTLD_NOLOAD returns null because the duplicate was unloaded.
    EXPECT_EQ(FList->AddByPath(TestPluginPath("testprt_same_id")), 0);
    EXPECT_EQ(FList->Count(), 1);
    EXPECT_EQ(FList->FileName(0), TestPluginPath("testprt"));
    EXPECT_EQ(FList->FindByID("TESTPRT"), 0);
    EXPECT_FALSE(dlopen(TestPluginPath("testprt_same_id").c_str(), RTLD_NOW | RTLD_NOLOAD))
        << "the duplicate library is no longer loaded";
}

TEST_F(PluginListTest, UnusableLibrariesAreNotAdded) {
    auto drivers = TPluginList::Of<TPluginDriver>();
    // A protocol library offered to the driver list and a missing file both give -1, leaving no
    // entry and no selection.
    EXPECT_EQ(drivers->AddByPath(TestPluginPath("testprt")), -1) << "a protocol in the driver list";
    EXPECT_EQ(drivers->AddByPath(TestPluginPath("missing")), -1);
    EXPECT_EQ(drivers->Count(), 0);
    EXPECT_EQ(drivers->ItemIndex(), -1);
    EXPECT_EQ(drivers->AddByPath(TestPluginPath("testdrv")), 0);
}

TEST_F(PluginListTest, SelectionIsClampedAndFollowsDeletesAndExchanges) {
    FList->SetItemIndex(5);
    EXPECT_EQ(FList->ItemIndex(), -1) << "ignored on an empty list";
    AddThree();
    // 99 is clamped to the last index, 2. Exchange(2, 0) moves the selection with its entry to 0,
    // and exchanging back returns it to 2.
    FList->SetItemIndex(99);
    EXPECT_EQ(FList->ItemIndex(), 2);
    FList->Exchange(2, 0);
    EXPECT_EQ(FList->ItemIndex(), 0);
    EXPECT_EQ(FList->Ref(0)->PluginID(), "testbare");
    FList->Exchange(2, 0);
    FList->Delete(2);
    EXPECT_EQ(FList->ItemIndex(), 1) << "deleting the selected last entry selects the new last";
    // An out-of-range index deletes nothing.
    FList->Delete(7);
    EXPECT_EQ(FList->Count(), 2);
    // While OnUsesPlugin answers true for testprt, deleting it is refused. Delete(1) still removes
    // testother, the second of the two entries left.
    FList->OnUsesPlugin = [](const TPlugin& APlugin) { return APlugin.PluginID() == "testprt"; };
    FList->Delete(0);
    EXPECT_EQ(FList->Count(), 2) << "a plug-in in use stays";
    FList->Delete(1);
    FList->OnUsesPlugin = nullptr;
    FList->Delete(0);
    EXPECT_EQ(FList->Count(), 0);
    EXPECT_EQ(FList->ItemIndex(), -1);
    EXPECT_EQ(FEvents.back(), (TEvent{TGlobalEventType::gePluginRemoved, "testprt"}));
}

TEST_F(PluginListTest, RemovedPluginStaysUsableWhileReferenced) {
    ASSERT_EQ(FList->AddByPath(TestPluginPath("testprt")), 0);
    // The returned shared pointer keeps the plug-in loaded and callable after the list deletes its
    // entry; the list itself no longer finds it.
    std::shared_ptr<TPluginProtocol> protocol = FList->FindRefByIDAs<TPluginProtocol>("TestPrt");
    ASSERT_NE(protocol, nullptr);
    FList->Delete(0);
    TPlgHandle handle = 0;
    EXPECT_TRUE(protocol->Open(handle));
    EXPECT_TRUE(protocol->Close(handle));
    EXPECT_EQ(FList->FindRefByID("testprt"), nullptr);
}

TEST_F(PluginListTest, LookupsByIdentifierIgnoreLetterCase) {
    AddThree();
    EXPECT_EQ(FList->FindByID("TESTOTHER"), 1);
    // Only whole identifiers match, so "other" finds nothing.
    EXPECT_EQ(FList->FindByID("other"), -1);
    EXPECT_EQ(FList->FindByRef(FList->Ref(2).get()), 2);
    EXPECT_EQ(FList->FindRefByPath(TestPluginPath("testbare")), FList->Ref(2));
}

TEST_F(PluginListTest, LookupsByIdentifierAcceptTheNormalizedForm) {
    AddThree();
    // As configurations store them, and as plug-ins report them.
    const std::pair<const char*, int32_t> cases[] = {
        {"_testprt_", 0}, {"_TESTPRT_", 0}, {"testprt_", 0}, {"_testother_", 1},    {"{TestOther}", 1},
        {"_test_", -1},   {"", -1},         {"_", -1},       {"testprt_other", -1},
    };
    for (const auto& [id, index] : cases) {
        EXPECT_EQ(FList->FindByID(id), index) << id;
        EXPECT_EQ(FList->FindRefByID(id), index < 0 ? nullptr : FList->Ref(index)) << id;
    }
}

TEST_F(PluginListTest, AvailableLibrariesComeFromTheToolsetFolderWithTheDefaultSelected) {
    auto codecs = TPluginList::Of<TPluginAppCodec>();
    // Paths are stored under ${TOOLSET_DIR}, and only libraries of the list's kind are added. The
    // entry whose ID is the second argument is selected.
    codecs->AddAvailable("testplugins/", "testcodec");
    ASSERT_EQ(codecs->Count(), 1) << "only the codec library is of the codec kind";
    EXPECT_EQ(codecs->FileName(0), "${TOOLSET_DIR}/testplugins/testcodec.so");
    EXPECT_EQ(codecs->ItemIndex(), 0);
    // The codec claims firmware.tcd but not firmware.bin.
    EXPECT_EQ(codecs->FindRefByData("firmware.tcd"), codecs->Ref(0));
    EXPECT_EQ(codecs->FindRefByData("firmware.bin"), nullptr);

    auto protocols = TPluginList::Of<TPluginProtocol>();
    protocols->AddAvailable("testplugins/", "testother");
    // Of the folder's protocol libraries, testprt_same_id is refused for its repeated ID, leaving
    // three.
    EXPECT_EQ(protocols->Count(), 3) << "testprt_same_id shares testprt's identifier";
    EXPECT_EQ(protocols->Selected()->PluginID(), "testother");
}

TEST_F(PluginListTest, SafeCopiesShareThePluginsAndKeepPositions) {
    AddThree();
    FList->SetItemIndex(2);
    auto copy = TPluginList::Of<TPluginProtocol>();
    // The copy gets the same plug-in objects, not new loads, and the same selection, 2.
    FList->SafeCopyTo(*copy);
    ASSERT_EQ(copy->Count(), 3);
    EXPECT_EQ(copy->Ref(1), FList->Ref(1)) << "entries share the plug-in objects";
    EXPECT_EQ(copy->ItemIndex(), 2);

    // The copy loses its middle entry; copying back removes it here and keeps the rest.
    copy->Delete(1);
    // Entries missing from the source are removed here: testother goes, leaving testprt and
    // testbare.
    FList->SafeCopyFrom(*copy);
    ASSERT_EQ(FList->Count(), 2);
    EXPECT_EQ(FList->Ref(1)->PluginID(), "testbare");
    // An entry the source has and the list lacks is inserted at the source's position.
    auto source = TPluginList::Of<TPluginProtocol>();
    // AddByRef shares FList's own objects, so only testother is new to FList. SafeCopyFrom inserts
    // it at the source's position 1 and takes the source's selection.
    ASSERT_EQ(source->AddByRef(FList->Ref(0), FList->FileName(0)), 0);
    ASSERT_EQ(source->AddByPath(TestPluginPath("testprt_other")), 1);
    ASSERT_EQ(source->AddByRef(FList->Ref(1), FList->FileName(1)), 2);
    source->SetItemIndex(1);
    FList->SafeCopyFrom(*source);
    ASSERT_EQ(FList->Count(), 3);
    EXPECT_EQ(FList->Ref(1)->PluginID(), "testother");
    EXPECT_EQ(FList->ItemIndex(), 1);
}

} // namespace

namespace {

TEST_F(PluginListTest, SavedListReloadsPathsConfigurationsAndSelection) {
    AddThree();
    // PropConfig on testother runs the plug-in's settings step, which stores a change and returns
    // true; PropSave later shows it as <confirmed>1</confirmed>.
    ASSERT_TRUE(FList->Ref(1)->PropConfig(0, 0)) << "the test dialog stores a changed setting";
    FList->SetItemIndex(1);
    TXml document;
    FList->Save(*document.Nodes().Add("root"), "protocols");
    // An empty node name writes nothing, so the root keeps its one "protocols" child.
    FList->Save(*document.Root(), "");
    EXPECT_EQ(document.Root()->Children().Count(), 1) << "nothing is written without a node name";

    // Unload everything so the plug-ins start from their built-in settings again.
    FList->Clear();
    auto loaded = TPluginList::Of<TPluginProtocol>();
    loaded->Load(*document.Root(), "protocols");
    ASSERT_EQ(loaded->Count(), 3);
    EXPECT_EQ(loaded->FileName(2), TestPluginPath("testbare"));
    EXPECT_EQ(loaded->ItemIndex(), 1);
    std::string settings;
    ASSERT_TRUE(loaded->Ref(1)->PropSave(0, settings));
    EXPECT_NE(settings.find("<confirmed>1</confirmed>"), std::string::npos) << settings;
}

TEST_F(PluginListTest, ConfigurationIsNotAppliedWhenAnEarlierEntryFailedToLoad) {
    TXml document;
    document.SetText("<root><protocols>"
                     "<plugin_settings><path>/nowhere/missing.so</path></plugin_settings>"
                     "<plugin_settings><path>" +
                     TestPluginPath("testprt") +
                     "</path><plugin_configuration><test_settings><x>1</x></test_settings>"
                     "</plugin_configuration></plugin_settings>"
                     "<default_plugin>x</default_plugin></protocols></root>");
    // Holding the library keeps its call log from here on.
    auto holder = TPlugin::Create<TPluginProtocol>(TestPluginPath("testprt"));
    ClearPluginCalls(*holder);
    // The first path does not load, so only testprt is added. Its configuration is then skipped,
    // and the unknown default_plugin leaves the selection on the one entry.
    FList->Load(*document.Root(), "protocols");
    ASSERT_EQ(FList->Count(), 1);
    EXPECT_EQ(FList->ItemIndex(), 0);
    // The held library's call log shows the list never passed the stored configuration to
    // PropLoad.
    EXPECT_EQ(PluginCalls(*FList->Ref(0)).find("PropLoad"), std::string::npos);
}

} // namespace
