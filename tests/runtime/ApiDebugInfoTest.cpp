// Data items bound by symbol through the real library: a project loads the test loader's
// tables through PXProjectIPXProjectLoadDebugInfo, and BuildCollections validates items.
#include "ApiTestLib.h"

#include <gtest/gtest.h>

namespace {
// Each PX_BIND entry binds one export of the runtime library under its own name, so the fixture
// calls it as Api.<name>.
struct TDebugInfoApi : TApiLib {
    PX_BIND(PXProjectGroupCreate);
    PX_BIND(PXProjectGroupDestroy);
    PX_BIND(PXProjectGroupIPXProjectGroupAddProject);
    PX_BIND(PXProjectGroupIPXProjectGroupFinalize);
    PX_BIND(PXProjectGroupGetIPXProjectGroupDebugInfoLoaders);
    PX_BIND(SetPXProjectGroupIPXProjectGroupEventsOnError);
    PX_BIND(PXPluginListIPXPluginListAdd);
    PX_BIND(PXPluginListIPXPluginListSelect);
    PX_BIND(PXPluginListDestroy);
    PX_BIND(PXPluginListIPXPluginListLoadConfig);
    PX_BIND(PXPluginListIPXPluginListSaveConfig);
    PX_BIND(PXProjectGetIPXProjectDebugInfoLoaders);
    PX_BIND(PXProjectDestroy);
    PX_BIND(PXProjectIPXProjectLoadDebugInfo);
    PX_BIND(PXProjectGetIPXProjectDebugInfoFromTarget);
    PX_BIND(PXProjectIPXProjectAddDataItems);
    PX_BIND(PXProjectIPXProjectBuildCollections);
    PX_BIND(PXDataItemListIPXDataItemListAddItem);
    PX_BIND(PXDataItemSetIPXDataItemFullSymbol);
    PX_BIND(PXDataItemGetIPXDataItemAddressValue);
    PX_BIND(PXDataItemGetIPXDataItemAddressBitPos);
    PX_BIND(PXDataItemGetIPXDataItemAddressBitWidth);
    PX_BIND(PXDataItemGetIPXDataItemDataType);
    PX_BIND(PXDataItemGetIPXDataItemCount);
    PX_BIND(PXDataItemGetIPXDataItemSymbolExists);
    PX_BIND(PXDataItemGetIPXDataItemCompileUnit);
};

// Error handler whose sink is the address of the fixture's Log string. Every reported text is
// appended with a newline, so a test can search the whole log for one message.
uint8_t OnError(IPXProjectGroupEvents ASink, TPXErrorCode, const char* AText) {
    *reinterpret_cast<std::string*>(ASink) += std::string(AText) + "\n";
    return 1;
}

class ApiDebugInfo : public ::testing::Test {
protected:
    // The order is fixed: the group and its error sink come first, so that later failures reach
    // Log. Then the loader library is added and selected in the group's loader list, and only then
    // are the project and its item list created.
    void SetUp() override {
        ASSERT_EQ(Api.PXProjectGroupCreate(&Group), 1);
        ASSERT_EQ(Api.SetPXProjectGroupIPXProjectGroupEventsOnError(
                      Group, reinterpret_cast<IPXProjectGroupEvents>(&Log), OnError),
                  1);
        IPXPluginList loaders = 0;
        ASSERT_EQ(Api.PXProjectGroupGetIPXProjectGroupDebugInfoLoaders(Group, &loaders), 1);
        int32_t index = -1;
        ASSERT_EQ(Api.PXPluginListIPXPluginListAdd(
                      loaders, (std::string(PX_TEST_PLUGIN_DIR) + "testdbi_symbols.so").c_str(), &index),
                  1);
        // Add answers through index, and a negative value means the library was not taken; later
        // tests use this position to address the loader.
        ASSERT_GE(index, 0);
        LoaderIndex = index;
        TPXBool selected = pxFalse;
        ASSERT_EQ(Api.PXPluginListIPXPluginListSelect(loaders, index, &selected), 1);
        // Only this list handle is released: the selected loader stays usable, as the later loads
        // through the project show.
        EXPECT_EQ(Api.PXPluginListDestroy(loaders), 1);
        ASSERT_EQ(Api.PXProjectGroupIPXProjectGroupAddProject(Group, &Project), 1);
        ASSERT_EQ(Api.PXProjectIPXProjectAddDataItems(Project, &Items), 1);
    }
    void TearDown() override {
        // The project's loader instance is closed now, while the loader library is intact
        // (left to process exit, it would close into a library whose statics are gone).
        EXPECT_EQ(Api.PXProjectDestroy(Project), 1);
        EXPECT_EQ(Api.PXProjectGroupIPXProjectGroupFinalize(Group), 1);
        EXPECT_EQ(Api.PXProjectGroupDestroy(Group), 1);
    }

    // Adds an item to the fixture's list and sets its full symbol. EXPECT lets the test go on
    // after a failure, and the returned handle may then be 0.
    IPXDataItem AddItem(const char* ASymbol) {
        IPXDataItem item = 0;
        EXPECT_EQ(Api.PXDataItemListIPXDataItemListAddItem(Items, &item), 1);
        EXPECT_EQ(Api.PXDataItemSetIPXDataItemFullSymbol(item, ASymbol), 1);
        return item;
    }

    // Calls a getter as getter(item, &value). value is value-initialized, so a getter that writes
    // nothing yields zero instead of garbage.
    template <typename T, typename F> T Get(F AGetter, IPXDataItem AItem) {
        T value{};
        EXPECT_EQ(AGetter(AItem, &value), 1);
        return value;
    }

    TDebugInfoApi Api;
    IPXProjectGroup Group = 0;
    IPXProject Project = 0;
    IPXDataItemList Items = 0;
    int32_t LoaderIndex = -1;
    std::string Log;
};

// The items exist before the debug info is loaded; their address, type and count are read only
// after BuildCollections has run on the loaded tables.
TEST_F(ApiDebugInfo, ItemsTakeAddressTypeAndCountFromTheLoadedSymbols) {
    const IPXDataItem flags = AddItem("s.flags:3");
    const IPXDataItem row = AddItem("m[1]");
    const IPXDataItem name = AddItem("UNIT@NAME");
    const IPXDataItem missing = AddItem("nothing");

    TPXBool loaded = pxFalse;
    ASSERT_EQ(Api.PXProjectIPXProjectLoadDebugInfo(Project, "/firmware/app.elf", &loaded), 1);
    ASSERT_EQ(loaded, pxTrue) << Log;
    EXPECT_NE(Log.find("Test symbol loader debug info loader says: tables read"), std::string::npos) << Log;
    EXPECT_NE(Log.find("Debug info has been loaded from file \"/firmware/app.elf\"."), std::string::npos)
        << Log;
    // The project expects one byte per address while the tables report two. The load still
    // succeeds (loaded is pxTrue) and only logs the mismatch.
    EXPECT_NE(
        Log.find("Loaded debug info reports different bytes per address parameter (2) than specified for "
                 "this project (1)."),
        std::string::npos)
        << Log;
    TPXBool fromTarget = pxTrue;
    ASSERT_EQ(Api.PXProjectGetIPXProjectDebugInfoFromTarget(Project, &fromTarget), 1);
    EXPECT_EQ(fromTarget, pxFalse);

    ASSERT_EQ(Api.PXProjectIPXProjectBuildCollections(Project), 1);
    EXPECT_EQ(Get<uint32_t>(Api.PXDataItemGetIPXDataItemAddressValue, flags), 0x402u);
    EXPECT_EQ(Get<int32_t>(Api.PXDataItemGetIPXDataItemAddressBitPos, flags), 3);
    EXPECT_EQ(Get<int32_t>(Api.PXDataItemGetIPXDataItemAddressBitWidth, flags), 4);
    EXPECT_EQ(Get<TPXItemDataType>(Api.PXDataItemGetIPXDataItemDataType, flags), pxdtBitField);
    EXPECT_EQ(Get<TPXBool>(Api.PXDataItemGetIPXDataItemSymbolExists, flags), pxTrue);

    // Two bytes per address: a row of three 16-bit values is three addresses long.
    EXPECT_EQ(Get<uint32_t>(Api.PXDataItemGetIPXDataItemAddressValue, row), 0x303u);
    EXPECT_EQ(Get<TPXItemDataType>(Api.PXDataItemGetIPXDataItemDataType, row), pxdtU16);
    EXPECT_EQ(Get<int32_t>(Api.PXDataItemGetIPXDataItemCount, row), 3);

    EXPECT_EQ(Get<uint32_t>(Api.PXDataItemGetIPXDataItemAddressValue, name), 0x700u);
    EXPECT_EQ(Api.Text(Api.PXDataItemGetIPXDataItemCompileUnit, name), "unit");

    // A symbol absent from the tables does not make BuildCollections fail; its item just reports
    // that the symbol does not exist.
    EXPECT_EQ(Get<TPXBool>(Api.PXDataItemGetIPXDataItemSymbolExists, missing), pxFalse);
}

// The call result and the loaded flag are separate. An unusable file still returns 1 with loaded
// pxFalse, while a null result pointer or a zero project handle makes the call itself answer 0.
TEST_F(ApiDebugInfo, UnusableFilesAndMissingResultsAreRefused) {
    TPXBool loaded = pxTrue;
    ASSERT_EQ(Api.PXProjectIPXProjectLoadDebugInfo(Project, "/firmware/app.empty", &loaded), 1);
    EXPECT_EQ(loaded, pxFalse) << "a structure without compile units is not debug information";
    EXPECT_EQ(Log.find("has been loaded"), std::string::npos) << Log;
    EXPECT_EQ(Api.PXProjectIPXProjectLoadDebugInfo(Project, "/firmware/app.elf", nullptr), 0);
    EXPECT_EQ(Api.PXProjectIPXProjectLoadDebugInfo(0, "/firmware/app.elf", &loaded), 0);
}
// The settings are written through one loader-list facade of the project and read back through a
// second, so the project keeps them, not the facade.
TEST_F(ApiDebugInfo, ProjectLoaderListCarriesTheLoaderSettings) {
    IPXPluginList loaders = 0;
    ASSERT_EQ(Api.PXProjectGetIPXProjectDebugInfoLoaders(Project, &loaders), 1);
    const std::string settings = "<loader_settings><cpu>dsp</cpu></loader_settings>";
    TPXBool ok = pxFalse;
    ASSERT_EQ(Api.PXPluginListIPXPluginListLoadConfig(loaders, LoaderIndex, settings.c_str(), &ok), 1);
    EXPECT_EQ(ok, pxTrue);
    EXPECT_EQ(Api.PXPluginListDestroy(loaders), 1);

    // A new facade reads the settings back from the project's debug information.
    ASSERT_EQ(Api.PXProjectGetIPXProjectDebugInfoLoaders(Project, &loaders), 1);
    int32_t size = 0;
    // Two-step read: a null buffer asks for the size, then a string of that many characters is
    // filled. The equality holds only if the size excludes a terminator, and std::max keeps a
    // negative size from turning into a huge size_t.
    ASSERT_EQ(Api.PXPluginListIPXPluginListSaveConfig(loaders, LoaderIndex, nullptr, &size, &ok), 1);
    std::string saved(static_cast<size_t>(std::max(size, 0)), '\0');
    ASSERT_EQ(Api.PXPluginListIPXPluginListSaveConfig(loaders, LoaderIndex, saved.data(), &size, &ok), 1);
    EXPECT_EQ(saved, settings);
    EXPECT_EQ(Api.PXPluginListDestroy(loaders), 1);

    TPXBool loaded = pxFalse;
    ASSERT_EQ(Api.PXProjectIPXProjectLoadDebugInfo(Project, "/firmware/app.elf", &loaded), 1);
    EXPECT_EQ(loaded, pxTrue);
}
} // namespace
