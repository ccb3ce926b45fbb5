// The debug-information store as a project uses it: loading images and files, what is
// logged, what is kept on failure, and the test loader plug-in loaded for real.
#include "debuginfo/DebugInfoWrapper.h"
#include "DebugInfoTestSupport.h"
#include "TextConv.h"
#include "plugins/PluginDebInfo.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Log entries and update calls are captured, and every update must be geDebugInfoChanged for this
// wrapper; the temporary folder is named by process id and removed with its contents.
class DebugInfoWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        Wrapper.OnLog = [this](TKLogType ACode, const std::string& AText) { Log.push_back({ACode, AText}); };
        Wrapper.OnUpdate = [this](TGlobalEventType AType, void* AItem) {
            EXPECT_EQ(AType, TGlobalEventType::geDebugInfoChanged);
            EXPECT_EQ(AItem, &Wrapper);
            ++Updates;
        };
        Folder = fs::temp_directory_path() / ("px_debuginfo_" + std::to_string(getpid()));
        fs::create_directories(Folder);
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(Folder, error);
    }

    // Empty string when nothing was logged, so callers need no size check.
    std::string LastLog() const { return Log.empty() ? std::string() : Log.back().second; }

    TDebugInfoWrapper Wrapper;
    std::vector<std::pair<TKLogType, std::string>> Log;
    int Updates = 0;
    fs::path Folder;
};

TEST_F(DebugInfoWrapperTest, PackedImageLoadsAndSavesTheSameImage) {
    const std::vector<uint8_t> image = Packed(SampleStream(2));
    // Data loaded from a packed image is the wrapper's own rather than a loader's, and bytes per
    // address come from the stream.
    ASSERT_TRUE(Wrapper.LoadFromPackedData(image));
    EXPECT_TRUE(Wrapper.IsLoaded());
    EXPECT_TRUE(Wrapper.LocalData());
    EXPECT_FALSE(Wrapper.IsLoadedFromFile());
    EXPECT_EQ(Wrapper.BytesPerAddress(), 2u);
    // m is u16[4][3], so m[3][2] is the last element and m[4] is past the first dimension.
    EXPECT_TRUE(Wrapper.SymbolExists("m[3][2]"));
    EXPECT_FALSE(Wrapper.SymbolExists("m[4]"));
    EXPECT_FALSE(Wrapper.VarList().empty());
    std::vector<uint8_t> saved;
    ASSERT_TRUE(Wrapper.SaveToPackedData(saved));
    EXPECT_EQ(saved, image) << "everything in it is reached, so nothing is dropped";
    EXPECT_TRUE(Log.empty());
}

TEST_F(DebugInfoWrapperTest, BrokenImagesAreLoggedAndKeepTheCurrentData) {
    // The sample is loaded first so each failure can be checked against data that must survive it.
    ASSERT_TRUE(Wrapper.LoadFromStream(SampleStream()));
    const std::vector<uint8_t> good = Packed(SampleStream());
    std::vector<uint8_t> oneShort = good;
    oneShort[0] = static_cast<uint8_t>(oneShort[0] - 1);
    std::vector<uint8_t> flipped = good;
    flipped.back() ^= 1;
    const std::vector<uint8_t> notLzma = Packed({});
    const struct {
        const char* Name;
        std::vector<uint8_t> Image;
        const char* Error;
    } cases[] = {
        {"length one short", oneShort, "Debug info size error!"},
        {"flipped byte", flipped, "Debug info CRC error!"},
        {"truncated to the header", std::vector<uint8_t>(good.begin(), good.begin() + 8),
         "Debug info size error!"},
        {"stream with a huge count", Packed(TDdiBytes().Signature().U32(2).U32(0xFFFFFFFF).Data()),
         "Debug info integrity error!"},
    };
    for (const auto& c : cases) {
        Log.clear();
        // Each broken image fails with exactly one error entry whose text names its kind: size,
        // CRC or integrity.
        EXPECT_FALSE(Wrapper.LoadFromPackedData(c.Image)) << c.Name;
        ASSERT_EQ(Log.size(), 1u) << c.Name;
        EXPECT_EQ(Log[0].first, lgError) << c.Name;
        EXPECT_EQ(Log[0].second, c.Error) << c.Name;
        EXPECT_TRUE(Wrapper.SymbolExists("counter")) << c.Name << ": the loaded data stays";
    }
    Log.clear();
    // Empty input and a foreign signature return false without any log entry, and the sample still
    // answers.
    EXPECT_FALSE(Wrapper.LoadFromPackedData({}));
    EXPECT_FALSE(Wrapper.LoadFromStream(TDdiBytes().Bytes({'X', 'D', 'I', 0}).U32(2).NoTypes().Data()));
    EXPECT_TRUE(Log.empty()) << "an empty image and a foreign stream are refused quietly";
    EXPECT_TRUE(Wrapper.SymbolExists("counter"));
}

TEST_F(DebugInfoWrapperTest, BytesPerAddressFollowsTheStreamVersion) {
    EXPECT_EQ(Wrapper.BytesPerAddress(), 1u) << "nothing loaded";
    ASSERT_TRUE(
        Wrapper.LoadFromStream(TDdiBytes().Signature().U32(2).U32(1).Name("u").U32(0).NoTypes(0).Data()));
    EXPECT_EQ(Wrapper.BytesPerAddress(), 1u) << "0 counts as 1";
    ASSERT_TRUE(
        Wrapper.LoadFromStream(TDdiBytes().Signature().U32(2).U32(1).Name("u").U32(0).NoTypes(4).Data()));
    EXPECT_EQ(Wrapper.BytesPerAddress(), 4u);
    // A version 1 stream has no bytes-per-address field, so the default of 1 applies.
    ASSERT_TRUE(Wrapper.LoadFromStream(
        TDdiBytes().Signature().U32(1).U32(1).Name("u").U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).Data()));
    EXPECT_EQ(Wrapper.PackedDataVersion(), 1u);
    EXPECT_EQ(Wrapper.BytesPerAddress(), 1u);
    // Unit names match without regard to case, so unit u is found as U; an empty name matches
    // nothing.
    EXPECT_TRUE(Wrapper.CompileUnitExists("U"));
    EXPECT_FALSE(Wrapper.CompileUnitExists(""));
    EXPECT_FALSE(Wrapper.CompileUnitExists("v"));
}

TEST_F(DebugInfoWrapperTest, FilesRoundTripAndWriteFailuresAreLogged) {
    ASSERT_TRUE(Wrapper.LoadFromStream(SampleStream()));
    const std::string path = (Folder / "image.ddp").string();
    // Written to a file and read by a second wrapper, the nested member path still resolves.
    ASSERT_TRUE(Wrapper.SaveToFile(path));
    TDebugInfoWrapper other;
    ASSERT_TRUE(other.LoadFromDDPFile(path));
    EXPECT_TRUE(other.SymbolExists("s.inner.value"));
    // The second wrapper has no OnLog, so this failure adds nothing to Log; the single entry
    // checked below comes from the failed save.
    EXPECT_FALSE(other.LoadFromDDPFile((Folder / "missing.ddp").string()));

    const std::string unwritable = (Folder / "no" / "such" / "folder.ddp").string();
    EXPECT_FALSE(Wrapper.SaveToFile(unwritable));
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0].first, lgError);
    EXPECT_NE(Log[0].second.find(unwritable), std::string::npos);
    // The error text names both the path and the system's reason.
    EXPECT_NE(Log[0].second.find("No such file"), std::string::npos);

    TDebugInfoWrapper empty;
    std::vector<uint8_t> bytes;
    // With nothing loaded there is nothing to save in either form.
    EXPECT_FALSE(empty.SaveToPackedData(bytes));
    EXPECT_FALSE(empty.SaveToStream(bytes));
}

TEST_F(DebugInfoWrapperTest, CloseWithoutLoaderKeepsImageData) {
    ASSERT_TRUE(Wrapper.LoadFromStream(SampleStream()));
    // Close keeps data that came from a stream or image; only the description shows that no loader
    // is set.
    Wrapper.Close();
    EXPECT_TRUE(Wrapper.IsLoaded());
    EXPECT_EQ(Wrapper.Description(), "no debug info loader");
    // Loading a file needs a loader, so this fails.
    EXPECT_FALSE(Wrapper.LoadFromFile("/some/file.elf")) << "no loader";
}

TEST_F(DebugInfoWrapperTest, IdAndSettingsSignalChangesOnlyWhenTheyChange) {
    // The ID is lower-cased with braces and dashes turned into underscores; setting it signals
    // once.
    Wrapper.SetID("{My-Loader}");
    EXPECT_EQ(Wrapper.ID(), "_my_loader_");
    EXPECT_EQ(Updates, 1);
    // Differs only in case, so it yields the same ID and no update.
    Wrapper.SetID("{MY-LOADER}");
    EXPECT_EQ(Updates, 1);
    // The same settings string set twice signals only once.
    Wrapper.SetPropString("<a/>");
    Wrapper.SetPropString("<a/>");
    EXPECT_EQ(Updates, 2);
    {
        // While the guard holds the wrapper the change is not signalled, and releasing it with
        // false drops the pending update.
        TUpdateGuard guard(Wrapper, false);
        Wrapper.SetPropString("<b/>");
        EXPECT_EQ(Updates, 2) << "held while locked";
    }
    EXPECT_EQ(Updates, 2) << "unlocked without calling the update";
}

// --- through the test loader plug-in

std::string LoaderPath() {
    // PX_TEST_PLUGIN_DIR is joined without a separator, so it has to end with one.
    return std::string(PX_TEST_PLUGIN_DIR) + "testdbi_symbols.so";
}

std::string CallLog(const TPluginDebugInfo& APlugin) {
    // Reads the call record the test plug-in exports as TestCallLog; without that export the
    // result is a text none of the searches below match.
    auto calls = reinterpret_cast<const char* (*)()>(dlsym(APlugin.Module(), "TestCallLog"));
    return calls ? calls() : "<no hook>";
}

TEST_F(DebugInfoWrapperTest, LoaderDataIsUsedInPlaceAndClosedWithTheInstance) {
    std::shared_ptr<TPluginDebugInfo> loader = TPlugin::Create<TPluginDebugInfo>(LoaderPath());
    ASSERT_TRUE(loader->Loaded()) << loader->LoadError();
    // Setting a loader signals once and takes the ID the loader gives.
    Wrapper.SetPlugin(loader);
    EXPECT_EQ(Updates, 1);
    EXPECT_EQ(Wrapper.ID(), "testdbisym");
    Wrapper.SetPropString("<loader_settings/>");
    EXPECT_FALSE(Wrapper.LoadFromFile(""));

    const std::string file = "/firmware/app.elf";
    // The loader's tables are used in place: the wrapper reports data from a file, not local data,
    // with the loader's file name in UTF-16 and two bytes per address.
    ASSERT_TRUE(Wrapper.LoadFromFile(file));
    EXPECT_TRUE(Wrapper.IsLoadedFromFile());
    EXPECT_FALSE(Wrapper.LocalData());
    EXPECT_EQ(Utf16ToUtf8(Wrapper.Data()->FileName), file);
    EXPECT_EQ(Wrapper.BytesPerAddress(), 2u);
    TSymbolProps props;
    TValueAliases aliases;
    ASSERT_TRUE(Wrapper.SymbolProps("mode", nullptr, props, &aliases));
    EXPECT_EQ(aliases.Count(), 3);
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0].first, lgNote);
    // The loader's message reaches OnLog as a note, prefixed with the loader's description.
    EXPECT_EQ(Log[0].second, "Test symbol loader debug info loader says: tables read");
    const std::string calls = CallLog(*loader);
    const std::string handle = "(" + std::to_string(Wrapper.Handle()) + ")";
    // The loader saw settings, load and get in that order, each with this wrapper's handle.
    EXPECT_NE(calls.find("PropLoad" + handle + ";Load" + handle + ";Get" + handle), std::string::npos)
        << calls;

    // Packed from the loader's tables, then loaded back as image data.
    std::vector<uint8_t> image;
    // Packing works from the loader's tables; Close then hands them back to the loader and leaves
    // the wrapper empty, while the packed copy reloads as local data.
    ASSERT_TRUE(Wrapper.SaveToPackedData(image));
    Wrapper.Close();
    EXPECT_FALSE(Wrapper.IsLoaded());
    EXPECT_NE(CallLog(*loader).find("Close" + handle), std::string::npos);
    ASSERT_TRUE(Wrapper.LoadFromPackedData(image));
    EXPECT_TRUE(Wrapper.SymbolExists("s.flags:3"));
    EXPECT_EQ(Wrapper.BytesPerAddress(), 2u);

    // A structure without compile units leaves the store unloaded.
    EXPECT_FALSE(Wrapper.LoadFromFile("/firmware/app.empty"));
    Wrapper.SetPlugin(nullptr);
    EXPECT_EQ(Updates, 3) << "loader, settings, loader";
}
} // namespace
