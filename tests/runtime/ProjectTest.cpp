// Projects and the project list with real communication threads (no protocol bound: the
// threads run, take commands and hand notifications over, but never reach a target).
#include "WaitUntil.h"
#include "Xml.h"
#include "comm/ComThread.h"
#include "model/DataItemList.h"
#include "model/ProjectEx.h"
#include "model/ProjectList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Completion of a command the test issued (the thread's own reports, and the return
// code of commands that could not run for lack of a target, are not what these tests check).
struct TCommand {
    TProject* Project;
    TComCommandCode Code;
    bool operator==(const TCommand&) const = default;
};

// Limits the recorded codes to the commands these tests send. Anything the thread reports on its
// own is dropped, so FCommands can be compared as a whole.
bool IssuedByTests(TComCommandCode ACode) {
    return ACode == ccWrite || ACode == ccWriteAndDelay || ACode == ccRead || ACode == ccConnect ||
           ACode == ccReset;
}

class ProjectTest : public ::testing::Test {
protected:
    // Hooks both list callbacks before any test body runs, so a notification delivered during the
    // first RunPeriodic is already recorded.
    void SetUp() override {
        // Runs on the test's thread inside FList.RunPeriodic, not on the communication thread.
        // Pushing into the vector needs no lock.
        FList.OnCommand = [this](TProject* AProject, TComCommandCode ACode, int32_t) {
            if (IssuedByTests(ACode))
                FCommands.push_back({AProject, ACode});
        };
        FList.OnLog = [this](TKLogType ACode, const std::string& AText) { FLog.emplace_back(ACode, AText); };
    }
    // FCommands and FLog are declared after FList, so they are destroyed before it. Ending the
    // threads here happens while the vectors the handlers write into still exist.
    void TearDown() override { FList.SafeTerminateThreads(); }

    // The list takes ownership and the raw pointer stays valid only until the project is deleted
    // from FList. A negative index from AddProject fails the test but still returns the pointer.
    TProject* Add(const std::string& AFileName) {
        auto project = std::make_unique<TProject>();
        project->SetFileName(AFileName);
        TProject* result = project.get();
        EXPECT_GE(FList.AddProject(std::move(project)), 0);
        return result;
    }
    // Delivers until ACount commands arrived (the thread works on its own schedule).
    void DeliverUntil(size_t ACount) {
        // Each pass of RunPeriodic hands queued notifications to OnCommand. The result of
        // WaitUntil is ignored, so a shortfall shows up in the comparison the caller makes
        // afterwards.
        WaitUntil([&] { return FCommands.size() >= ACount; }, [&] { FList.RunPeriodic(); });
    }

    // Owns the projects and their communication threads. FCommands holds the project and code of
    // each completion in arrival order.
    TProjectList FList;
    std::vector<TCommand> FCommands;
    std::vector<std::pair<TKLogType, std::string>> FLog;
};

TEST_F(ProjectTest, CommandsTravelThroughTheThreadAndBackToTheirProject) {
    TProject* project = Add("/p/a.prj");
    ASSERT_NE(project->ComThread(), nullptr);
    // The last argument picks the command: 0 comes back as ccWrite and 5 as ccWriteAndDelay, so
    // the two calls are told apart only by the delay.
    project->WriteAndWait(0x10, {1, 2}, {}, 0);
    project->WriteAndWait(0x10, {1, 2}, {}, 5);
    project->Read(0x20, 4);
    DeliverUntil(3);
    // Not connected: the thread answers each without reaching a target.
    EXPECT_EQ(FCommands,
              (std::vector<TCommand>{{project, ccWrite}, {project, ccWriteAndDelay}, {project, ccRead}}));
}

TEST_F(ProjectTest, TwoPrimaryProjectsGetTwoThreadsAndDeletingOneEndsItsThread) {
    TProject* first = Add("/p/a.prj");
    TProject* second = Add("/p/b.prj");
    ASSERT_EQ(FList.Count(), 2);
    ASSERT_NE(first->ComThread(), second->ComThread());
    // Thread IDs follow the order in which primary projects were added, starting at "thread0".
    EXPECT_EQ(first->ComThread()->ID(), "thread0");
    EXPECT_EQ(second->ComThread()->ID(), "thread1");
    // Deleting a primary project that nothing else uses removes its thread from ComThreads. The
    // remaining project becomes the active one.
    FList.DeleteProject(first);
    EXPECT_EQ(FList.ComThreads().Count(), 1);
    EXPECT_EQ(FList.ComThreads().FindByID("thread0"), nullptr);
    EXPECT_EQ(FList.ActiveProject(), second);
}

// Projects made outside a group use the process-wide list's threads without being in its
// list: each still gets a thread of its own, and one going away leaves the other's running.
TEST(FreeProjects, EachGetsItsOwnThreadAndOutlivesTheOther) {
    // The process-wide list may already exist from an earlier test. Only a list this test created
    // is destroyed, and TDrop does that even when an ASSERT returns early.
    const bool created = TProjectList::Instance() == nullptr;
    TProjectList& list = TProjectList::CreateInstance();
    struct TDrop {
        bool Created;
        ~TDrop() {
            if (Created)
                TProjectList::DestroyInstance();
        }
    } drop{created};
    // The count before the projects exist is the baseline: after both are gone it must be the same
    // again.
    const int32_t before = list.ComThreads().Count();
    auto first = std::make_unique<TProject>();
    auto second = std::make_unique<TProject>();
    first->InitNewProject();
    second->InitNewProject();
    ASSERT_NE(first->ComThread(), nullptr);
    ASSERT_NE(second->ComThread(), nullptr);
    EXPECT_NE(first->ComThread(), second->ComThread());
    const TComThread* kept = second->ComThread();
    // Destroying the first project must not take the second one's thread with it; IndexOf finds
    // the kept thread still listed.
    first.reset();
    EXPECT_GE(list.ComThreads().IndexOf(kept), 0);
    EXPECT_EQ(second->ComThread(), kept);
    // A command is still queued when the second project is destroyed, and its thread is removed
    // all the same.
    second->Read(0x20, 4);
    second.reset();
    EXPECT_EQ(list.ComThreads().Count(), before);
}

// A host that never destroys a project made outside a group: the library's unload takes the
// list and its threads first, and the project then leaves no freed thread behind.
TEST(FreeProjects, OneOutlivingTheListForgetsItsThread) {
    const bool existed = TProjectList::Instance() != nullptr;
    TProjectList::CreateInstance();
    auto project = std::make_unique<TProject>();
    project->InitNewProject();
    ASSERT_NE(project->ComThread(), nullptr);
    // The list and its threads go first here. The project must then report no thread and an empty
    // read collection ID rather than point at a freed thread.
    TProjectList::DestroyInstance();
    EXPECT_EQ(project->ComThread(), nullptr);
    EXPECT_TRUE(project->ReadCollectionID().empty());
    project.reset();
    // Puts a process-wide list back only when one existed before, so later tests find the same
    // state of Instance().
    if (existed)
        TProjectList::CreateInstance();
}

TEST_F(ProjectTest, AnUntouchedProjectWithoutFileIsReplacedByTheNextOne) {
    // An unnamed, unchanged project sits at index 0 until the named one replaces it, leaving a
    // count of 1.
    ASSERT_EQ(FList.AddProject(std::make_unique<TProject>()), 0);
    TProject* named = Add("/p/a.prj");
    EXPECT_EQ(FList.Count(), 1);
    EXPECT_EQ(FList.First(), named);
    auto duplicate = std::make_unique<TProject>();
    duplicate->SetFileName("/p/a.prj");
    // A second project with a file name already in the list is refused with -1.
    EXPECT_EQ(FList.AddProject(std::move(duplicate)), -1);
}

TEST_F(ProjectTest, SecondaryProjectWithoutItsPrimaryHasNoThreadAndIgnoresCommands) {
    auto project = std::make_unique<TProject>();
    project->SetFileName("/p/s.prj");
    // System ID 2 with a primary ID that no project has: the project is added but gets no thread
    // and reports idle with an empty description.
    project->Options().SetSystemID(2);
    project->Options().SetPrimaryProjectID("missing");
    TProject* secondary = project.get();
    ASSERT_GE(FList.AddProject(std::move(project)), 0);
    EXPECT_EQ(secondary->ComThread(), nullptr);
    EXPECT_EQ(secondary->SystemID(), 2);
    EXPECT_EQ(secondary->ConnectionStatus(), csIdle);
    EXPECT_EQ(secondary->ConnectionDescription(), "");
    EXPECT_TRUE(secondary->DebugInfoFromTarget());
    // Neither Connect nor WriteAndWait may create a thread for it; the count of threads stays 0.
    secondary->Connect();
    secondary->WriteAndWait(0, {1}, {}, 0);
    EXPECT_EQ(FList.ComThreads().Count(), 0);
}

TEST_F(ProjectTest, SecondaryProjectSharesItsPrimarysThread) {
    TProject* primary = Add("/p/a.prj");
    auto project = std::make_unique<TProject>();
    project->SetFileName("/p/s.prj");
    project->Options().SetSystemID(1);
    // Linking by the primary's ID makes the secondary use the same thread; no second thread is
    // made.
    project->Options().SetPrimaryProjectID(primary->ID());
    TProject* secondary = project.get();
    ASSERT_GE(FList.AddProject(std::move(project)), 0);
    EXPECT_EQ(secondary->ComThread(), primary->ComThread());
    EXPECT_EQ(FList.ComThreads().Count(), 1);
    EXPECT_TRUE(FList.HasLinkedProject(primary));
    EXPECT_EQ(FList.ProjectBySystemID(primary->ComThread(), 1), secondary);
    // NewSystemID back at -1 shows the pending system ID was moved into the active value while the
    // project was added.
    EXPECT_EQ(secondary->Options().NewSystemID(), -1) << "pending values were applied";

    secondary->Read(0, 1);
    DeliverUntil(1);
    EXPECT_EQ(FCommands, (std::vector<TCommand>{{secondary, ccRead}}))
        << "the primary receives and routes to the project of that system";

    // Renaming the primary updates the secondary's stored primary ID. The test expects the form
    // "_renamed_" for "{Renamed}".
    primary->SetID("{Renamed}");
    EXPECT_EQ(secondary->PrimaryProjectID(), "_renamed_");
    // The thread outlives its primary while a secondary still uses it.
    FList.DeleteProject(primary);
    EXPECT_EQ(FList.ComThreads().Count(), 1) << "the secondary still uses the thread";
}

TEST_F(ProjectTest, FileDirKeepsOnlyTheFolder) {
    TProject project;
    // SetFileDir keeps the text up to and including the last '/'. "/data/proj" gives "/data/", and
    // "proj" with no slash gives "".
    const std::pair<const char*, const char*> cases[] = {
        {"/data/proj", "/data/"}, {"/data/proj/", "/data/proj/"}, {"proj", ""}};
    for (const auto& [path, expected] : cases) {
        project.SetFileDir(path);
        EXPECT_EQ(project.FileName(), expected) << path;
    }
    project.SetFileName("/p/name.prj");
    EXPECT_EQ(project.Caption(), "name.prj");
    EXPECT_EQ(project.FileDir(), "/p/");
}

TEST_F(ProjectTest, HostChangesOfTheProfileReachTheThread) {
    TProject* project = Add("/p/a.prj");
    // Default profiles are needed so that CurrentProfile is not null.
    project->ComProfiles().AddDefaults(FList.Drivers(), FList.Protocols());
    ASSERT_NE(project->CurrentProfile(), nullptr);
    project->CurrentProfile()->SetMaxCollectionSize(64);
    project->CurrentProfile()->SetDataFillIn(7);
    // The values are read back from the thread's copy of profile 0 straight after the setters,
    // with no RunPeriodic between them.
    const TComProfileValues values = project->ComThread()->ProfileValuesOf(0);
    EXPECT_TRUE(values.Found);
    EXPECT_EQ(values.MaxCollectionSize, 64);
    EXPECT_EQ(values.DataFillIn, 7);
}

TEST_F(ProjectTest, ProtocolEnabledSwitchesTheThreadsTerminalMode) {
    TProject* project = Add("/p/a.prj");
    // The project option changes at once. The thread's own flag is only checked after periodic
    // passes, so the test waits for it.
    project->SetProtocolEnabled(false);
    EXPECT_FALSE(project->Options().ProtocolEnabled());
    EXPECT_TRUE(
        WaitUntil([&] { return !project->ComThread()->ProtocolEnabled(); }, [&] { FList.RunPeriodic(); }));
}

TEST_F(ProjectTest, AHandlerMayDeleteTheProjectWhoseNotificationItReceives) {
    TProject* project = Add("/p/a.prj");
    Add("/p/b.prj");
    // This replaces the fixture's handler. It records only the first project's ccConnect, then
    // deletes that project while its notification is being handled.
    FList.OnCommand = [this, project](TProject* AProject, TComCommandCode ACode, int32_t) {
        if (AProject != project || ACode != ccConnect)
            return;
        FCommands.push_back({AProject, ACode});
        FList.DeleteProject(AProject);
        // A RunPeriodic called from inside a handler returns without delivering; the comment
        // records that the test relies on this.
        FList.RunPeriodic(); // nested: does nothing
    };
    project->Connect();
    DeliverUntil(1);
    ASSERT_FALSE(FCommands.empty());
    EXPECT_EQ(FList.Count(), 1);
    EXPECT_EQ(FList.ComThreads().Count(), 1);
}

TEST_F(ProjectTest, ThreadsEndWhenTheyAreTerminatedFromInsideAPass) {
    TProject* project = Add("/p/a.prj");
    // Every delivered command ends all threads from inside the pass that delivers it. ccReset from
    // Reset is enough to trigger it.
    FList.OnCommand = [this](TProject*, TComCommandCode, int32_t) { FList.SafeTerminateThreads(); };
    project->Reset();
    EXPECT_TRUE(WaitUntil([&] { return !project->ComThread()->Running(); }, [&] { FList.RunPeriodic(); }));
}

TEST_F(ProjectTest, DebugInfoWithOtherBytesPerAddressWinsWithANote) {
    TProject* project = Add("/p/a.prj");
    // 1 matches what the project already specifies, so nothing is logged. 2 differs, so the value
    // from debug info replaces the setting and exactly one note is written.
    project->CheckBytesPerAddress(1);
    EXPECT_TRUE(FLog.empty());
    project->CheckBytesPerAddress(2);
    EXPECT_EQ(project->Options().BytesPerAddress(), 2);
    ASSERT_EQ(FLog.size(), 1u);
    EXPECT_EQ(FLog[0].first, lgNote);
    EXPECT_EQ(FLog[0].second,
              "Loaded debug info reports different bytes per address parameter (2) than specified "
              "for this project (1). Project settings were updated.");
}

TEST_F(ProjectTest, TextsAndFeaturesWithoutTargetInformation) {
    TProject project;
    EXPECT_EQ(project.SpecialFunctionAsText(sfNone), "");
    EXPECT_EQ(project.SpecialFunctionAsText(sfTargetName), "No target info...");
    // With no target information the system ID is 0, shown as the primary system.
    EXPECT_EQ(project.SystemDescription(), "0 (primary system)");
    EXPECT_TRUE(project.FeatureRead()) << "the default feature word";
    EXPECT_FALSE(project.FeatureTerminal());
    EXPECT_TRUE(project.UserHasPrivileges(prComRead | prComWrite | prSave));
    // Marking target info as read and valid makes the feature word come from FFeatures. With only
    // tfTerminal set, FeatureRead turns false.
    project.TargetSystem().FTargetInfoRead = true;
    project.TargetSystem().FTargetValid = true;
    project.TargetSystem().FFeatures = tfTerminal;
    project.TargetSystem().FVerMajor = 2;
    project.TargetSystem().FVerMinor = 7;
    project.TargetSystem().FVersionString = "beta";
    EXPECT_EQ(project.SpecialFunctionAsText(sfTargetVerApplication), "2.7 beta");
    EXPECT_TRUE(project.FeatureTerminal());
    EXPECT_FALSE(project.FeatureRead());
}

TEST_F(ProjectTest, AdoptedListsTakeTheProjectsCollectionsAndDieWithIt) {
    TProject* project = Add("/p/a.prj");
    // The project takes the adopted list and gives it its own read collection ID, which the thread
    // can find.
    TDataItemList* list = project->AddDataItems(std::make_unique<TDataItemList>());
    EXPECT_EQ(list->Project(), project);
    EXPECT_FALSE(list->ReadCollectionID().empty());
    EXPECT_EQ(list->ReadCollectionID(), project->ReadCollectionID());
    EXPECT_GE(project->ComThread()->ReadCollectionFind(list->ReadCollectionID()), 0);
    EXPECT_GE(project->ComThread()->WriteCollectionFind(project->WriteCollectionID()), 0);
    // After one adopted list the test expects four read collections in the thread.
    EXPECT_EQ(project->ComThread()->ReadCollectionCount(), 4);
    project->BuildCollections();
    project->RunPeriodic();
    // Removing the list deletes it; the project's list count drops to 0.
    project->RemoveDataItems(list);
    EXPECT_EQ(project->DataItemListCount(), 0);
}

TEST_F(ProjectTest, ProjectMadeThroughTheInterfaceTellsItsFacadeWhenItDies) {
    bool told = false;
    {
        auto project = std::make_unique<TProjectEx>();
        // The handler sets a flag outside the block, so the call is checked after the project is
        // gone.
        project->FOnDestroy = [&told](TProjectEx&) { told = true; };
        TProject* added = FList.AppendProject(std::move(project));
        added->ProjectOptionsChanged(true);
        ASSERT_NE(added->ComThread(), nullptr);
        // Deleting the project through the list runs FOnDestroy and leaves no thread behind.
        FList.DeleteProject(added);
    }
    EXPECT_TRUE(told);
    EXPECT_EQ(FList.ComThreads().Count(), 0);
}

} // namespace
