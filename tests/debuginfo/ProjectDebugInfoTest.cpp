// A project's debug information: loading from the target record and from the selected
// file entry, the upload completion, bytes per address, and items bound by symbol.
#include "DebugInfoTestSupport.h"
#include "debuginfo/DebugInfoPackedImage.h"
#include "model/DataItem.h"
#include "model/DataItemList.h"
#include "model/Project.h"
#include "model/ProjectList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// One project named /p/a.prj in a list whose log entries and debug-info change events are counted,
// with an empty data item list and a temporary folder per process.
class ProjectDebugInfo : public ::testing::Test {
protected:
    void SetUp() override {
        FList.OnLog = [this](TKLogType ACode, const std::string& AText) { FLog.emplace_back(ACode, AText); };
        FList.OnUpdate = [this](TGlobalEventType AType, void*) {
            if (AType == TGlobalEventType::geDebugInfoChanged)
                ++FDebugInfoChanges;
        };
        auto project = std::make_unique<TProject>();
        project->SetFileName("/p/a.prj");
        FProject = project.get();
        ASSERT_GE(FList.AddProject(std::move(project)), 0);
        FItems = FProject->AddDataItems(std::make_unique<TDataItemList>());
        FFolder = fs::temp_directory_path() / ("px_project_di_" + std::to_string(getpid()));
        fs::create_directories(FFolder);
    }
    void TearDown() override {
        // The list's threads are stopped before the folder is removed.
        FList.SafeTerminateThreads();
        std::error_code error;
        fs::remove_all(FFolder, error);
    }

    TDataItem* AddItem(const std::string& ASymbol, const std::string& ATitle = "") {
        auto item = std::make_unique<TDataItem>();
        item->SetFullSymbol(ASymbol);
        item->SetTitle(ATitle);
        // The list owns the item; the returned pointer is looked up by the index Add gives.
        return FItems->Items(FItems->Add(std::move(item)));
    }

    void UseLoader() {
        const int32_t index =
            FList.DebugInfoLoaders().AddByPath(std::string(PX_TEST_PLUGIN_DIR) + "testdbi_symbols.so");
        ASSERT_GE(index, 0);
        FList.DebugInfoLoaders().SetItemIndex(index);
        // The selected loader reaches the project only once its options are marked changed.
        FProject->ProjectOptionsChanged(false);
        ASSERT_TRUE(FProject->DebugInfoLoader());
    }

    void TargetImage(const std::vector<uint8_t>& AImage, bool AValid) {
        FProject->TargetSystem().FDebugInfoPacked = AImage;
        FProject->TargetSystem().FDebugInfoValid = AValid;
    }

    bool Logged(const std::string& AText) const {
        for (const auto& entry : FLog)
            if (entry.second.find(AText) != std::string::npos)
                return true;
        return false;
    }

    TProjectList FList;
    TProject* FProject = nullptr;
    TDataItemList* FItems = nullptr;
    std::vector<std::pair<TKLogType, std::string>> FLog;
    int FDebugInfoChanges = 0;
    fs::path FFolder;
};

TEST_F(ProjectDebugInfo, UploadCompletionTakesTheTargetImageAndBindsItems) {
    TDataItem* item = AddItem("a[2]", "second");
    FProject->BuildCollections();
    // Before any debug information, the item bound by symbol cannot be read.
    EXPECT_FALSE(item->CanRead()) << "a symbol without debug information";

    TargetImage(Packed(SampleStream(2)), false);
    // An upload with the valid flag cleared is ignored: nothing loads and no change is signalled.
    FProject->DebugInfoUploadCompleted();
    EXPECT_FALSE(FProject->DebugInfoLoaded()) << "the target's image is not valid";
    EXPECT_EQ(FDebugInfoChanges, 0);

    FProject->TargetSystem().FDebugInfoValid = true;
    FProject->DebugInfoUploadCompleted();
    ASSERT_TRUE(FProject->DebugInfoLoaded());
    EXPECT_EQ(FDebugInfoChanges, 1);
    // The image says 2 bytes per address while the project had 1; the project option follows the
    // image and the change is logged.
    EXPECT_EQ(FProject->Options().BytesPerAddress(), 2);
    EXPECT_TRUE(
        Logged("Loaded debug info reports different bytes per address parameter (2) than specified for "
               "this project (1). Project settings were updated."));
    EXPECT_TRUE(item->SymbolExists());
    EXPECT_TRUE(item->CanRead());
    // a starts at 0x100; element 2 of 4-byte values lies 8 bytes in, which with two bytes per
    // address is 4 addresses.
    EXPECT_EQ(item->Address().Value, 0x100u + 2 * 2) << "i32 with two bytes per address";
    EXPECT_EQ(item->DataType(), idtI32);

    FProject->SetIsDebugInfo(true);
    // In debug-info mode the name shows the symbol, with the title in parentheses.
    EXPECT_EQ(item->DisplayName(), "a[2] (second)");
}

TEST_F(ProjectDebugInfo, BrokenTargetImageChangesNothing) {
    ASSERT_TRUE(FProject->DebugInfo().LoadFromStream(SampleStream()));
    std::vector<uint8_t> image = Packed(SampleStream());
    image.back() ^= 1;
    TargetImage(image, true);
    // The CRC error is logged, the loaded data stays and no change event fires.
    EXPECT_FALSE(FProject->DebugInfoLoadFromTarget());
    EXPECT_TRUE(Logged("Debug info CRC error!"));
    EXPECT_TRUE(FProject->DebugInfo().SymbolExists("counter"));
    EXPECT_EQ(FDebugInfoChanges, 0);
}

TEST_F(ProjectDebugInfo, InformationFromAFileIsNotReplacedByTheTargets) {
    UseLoader();
    // Loading through the loader marks the information as coming from a file.
    ASSERT_TRUE(FProject->LoadDebugInfo("/firmware/app.elf"));
    EXPECT_FALSE(FProject->DebugInfoFromTarget());
    EXPECT_TRUE(Logged("Debug info has been loaded from file \"/firmware/app.elf\"."));
    // A target image that knows only "other".
    TargetImage(Packed(TDdiBytes()
                           .Signature()
                           .U32(2)
                           .U32(1)
                           .Name("u")
                           .U32(1)
                           .U32(4)
                           .U32(0)
                           .U32(1)
                           .U32(0)
                           .Name("other")
                           .NoTypes()
                           .Data()),
                true);
    // Upload completion leaves information from a file in place, so counter is still there.
    FProject->DebugInfoUploadCompleted();
    EXPECT_TRUE(FProject->DebugInfo().IsLoadedFromFile());
    EXPECT_TRUE(FProject->DebugInfo().SymbolExists("counter"));
    EXPECT_TRUE(FProject->DebugInfoLoadFromTarget()) << "asked directly, the target's image loads";
    EXPECT_TRUE(FProject->DebugInfo().SymbolExists("other"));
}

TEST_F(ProjectDebugInfo, ReopenAndPackUsesTheSelectedFileEntry) {
    UseLoader();
    std::vector<uint8_t> image;
    // Without a selected file entry there is nothing to reopen.
    EXPECT_FALSE(FProject->DebugInfoReopenAndPack(image)) << "no file entry";
    auto entry = std::make_unique<TDebugInfoFileEntry>();
    entry->SetFileName("/firmware/app.elf");
    FProject->DebugInfoFiles().Add(std::move(entry));
    FProject->DebugInfoFiles().SetItemIndex(0);
    // Reopening loads the file through the loader, sets bytes per address to 2 and packs the
    // result, which a fresh wrapper can read.
    ASSERT_TRUE(FProject->DebugInfoReopenAndPack(image));
    EXPECT_EQ(FProject->Options().BytesPerAddress(), 2);
    TDebugInfoWrapper unpacked;
    ASSERT_TRUE(unpacked.LoadFromPackedData(image));
    EXPECT_TRUE(unpacked.SymbolExists("s.inner.value"));
    EXPECT_EQ(unpacked.BytesPerAddress(), 2u);
}

TEST_F(ProjectDebugInfo, TargetImageIsSavedOnlyWhenValidAndWritten) {
    const std::vector<uint8_t> image = Packed(SampleStream());
    const std::string path = (FFolder / "target.ddp").string();
    TargetImage(image, false);
    // An image not flagged valid is not written, and no file appears.
    EXPECT_FALSE(FProject->DebugInfoSavePackedToFile(path));
    EXPECT_FALSE(fs::exists(path));
    TargetImage(image, true);
    ASSERT_TRUE(FProject->DebugInfoSavePackedToFile(path));
    std::ifstream file(path, std::ios::binary);
    // The file holds the image bytes unchanged.
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {}), image);
    FLog.clear();
    // A missing folder gives false and exactly one error entry.
    EXPECT_FALSE(FProject->DebugInfoSavePackedToFile((FFolder / "missing" / "x.ddp").string()));
    ASSERT_EQ(FLog.size(), 1u);
    EXPECT_EQ(FLog[0].first, lgError);
}
} // namespace
