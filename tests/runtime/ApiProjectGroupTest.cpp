/*
 * Tests how a project group delivers notifications: commands queued on its projects complete on
 * the group's thread, but their handlers run only inside RunPeriodic, and only on the thread that
 * created the group. Every command handler gets as sink the address of a TSeen record, which also
 * tells OnCommand whether to re-enter the library and destroy the project and group from inside a
 * notification. Further tests cover error delivery until the handler is cleared, handles that die
 * with their owners, and plug-in list getters that make a new facade on every call.
 */
#include "ApiTestLib.h"
#include "WaitUntil.h"

#include <chrono>
#include <thread>
#include <vector>

namespace {
struct TGroupApi : TApiLib {
    PX_BIND(PXProjectGroupCreate);
    PX_BIND(PXProjectGroupDestroy);
    PX_BIND(PXProjectGroupIPXProjectGroupAddProject);
    PX_BIND(PXProjectGroupIPXProjectGroupRunPeriodic);
    PX_BIND(PXProjectGroupIPXProjectGroupFinalize);
    PX_BIND(PXProjectGroupGetIPXProjectGroupDrivers);
    PX_BIND(SetPXProjectGroupIPXProjectGroupEventsOnCmdConnect);
    PX_BIND(SetPXProjectGroupIPXProjectGroupEventsOnCmdWrite);
    PX_BIND(SetPXProjectGroupIPXProjectGroupEventsOnCmdWriteAndWait);
    PX_BIND(SetPXProjectGroupIPXProjectGroupEventsOnCmdRead);
    PX_BIND(SetPXProjectGroupIPXProjectGroupEventsOnError);
    PX_BIND(PXProjectDestroy);
    PX_BIND(PXProjectIPXProjectCmdConnect);
    PX_BIND(PXProjectIPXProjectCmdRead);
    PX_BIND(PXProjectIPXProjectCmdWrite);
    PX_BIND(PXProjectIPXProjectCmdWriteAndWait);
    PX_BIND(PXProjectIPXProjectAddDataItems);
    PX_BIND(PXProjectGetIPXProjectIsCommandQueued);
    PX_BIND(PXDataItemListIPXDataItemListAddItem);
    PX_BIND(PXDataItemSetIPXDataItemUsage);
    PX_BIND(PXDataItemSetIPXDataItemValueToWrite);
    PX_BIND(PXPluginListDestroy);
    PX_BIND(PXPluginListIPXPluginListSelect);

    // The group and project helpers check the creating call with EXPECT and hand back the handle,
    // which is 0 on failure.
    IPXProjectGroup NewGroup() {
        IPXProjectGroup group = 0;
        EXPECT_EQ(PXProjectGroupCreate(&group), 1);
        return group;
    }
    IPXProject AddProject(IPXProjectGroup AGroup) {
        IPXProject project = 0;
        EXPECT_EQ(PXProjectGroupIPXProjectGroupAddProject(AGroup, &project), 1);
        return project;
    }
    // Runs delivery passes until ADone holds or about five seconds passed.
    template <typename F> bool RunUntil(IPXProjectGroup AGroup, F ADone) {
        // Each retry is one delivery pass that must succeed; the result tells whether ADone came
        // true in time.
        return WaitUntil(ADone, [&] { EXPECT_EQ(PXProjectGroupIPXProjectGroupRunPeriodic(AGroup), 1); });
    }
};

// What the handlers saw; the sink value points at it.
struct TSeen {
    std::vector<std::string> Events;
    IPXProject Project = 0;
    // RetCode and Count start at -1 and NestedRunPeriodic at 9, values no completion reports here,
    // so a test can see whether a handler wrote them.
    TPXRetCode RetCode = -1;
    // Starts as a non-null marker, so a read completion that passes null can be told apart from
    // one that never arrived.
    const uint8_t* Data = reinterpret_cast<const uint8_t*>(1);
    int32_t Count = -1;
    std::vector<std::pair<TPXErrorCode, std::string>> Errors;
    // Re-entry: what the handler does with the library from inside the notification.
    TGroupApi* Api = nullptr;
    IPXProjectGroup Group = 0;
    TPXResult NestedRunPeriodic = 9;
    // Both destroy flags act only when Api is set.
    bool DestroyGroupInside = false;
    bool DestroyProjectInside = false;
};

TSeen& Seen(IPXProjectGroupEvents ASink) {
    return *reinterpret_cast<TSeen*>(ASink);
}
IPXProjectGroupEvents Sink(TSeen& ASeen) {
    return reinterpret_cast<IPXProjectGroupEvents>(&ASeen);
}

// Shared body of the command handlers: it records the event name, project and return code. When
// Api is set, it then runs a nested delivery pass and, if asked, destroys the project and then the
// group from inside the notification.
uint8_t OnCommand(TSeen& ASeen, const char* AName, IPXProject AProject, TPXRetCode ARetCode) {
    ASeen.Events.push_back(AName);
    ASeen.Project = AProject;
    ASeen.RetCode = ARetCode;
    if (ASeen.Api) {
        ASeen.NestedRunPeriodic = ASeen.Api->PXProjectGroupIPXProjectGroupRunPeriodic(ASeen.Group);
        if (ASeen.DestroyProjectInside) {
            EXPECT_EQ(ASeen.Api->PXProjectDestroy(AProject), 1);
        }
        if (ASeen.DestroyGroupInside) {
            EXPECT_EQ(ASeen.Api->PXProjectGroupDestroy(ASeen.Group), 1);
        }
    }
    return 1;
}

uint8_t OnConnect(IPXProjectGroupEvents ASink, IPXProject AProject, TPXRetCode ARetCode) {
    return OnCommand(Seen(ASink), "connect", AProject, ARetCode);
}
uint8_t OnWrite(IPXProjectGroupEvents ASink, IPXProject AProject, TPXRetCode ARetCode) {
    return OnCommand(Seen(ASink), "write", AProject, ARetCode);
}
uint8_t OnWriteAndWait(IPXProjectGroupEvents ASink, IPXProject AProject, TPXRetCode ARetCode) {
    return OnCommand(Seen(ASink), "writeandwait", AProject, ARetCode);
}
// The read handler also keeps the data pointer and byte count before the common bookkeeping.
uint8_t OnRead(IPXProjectGroupEvents ASink, IPXProject AProject, TPXRetCode ARetCode, TPXDataPtr AData,
               int32_t ACount) {
    Seen(ASink).Data = AData;
    Seen(ASink).Count = ACount;
    return OnCommand(Seen(ASink), "read", AProject, ARetCode);
}
uint8_t OnError(IPXProjectGroupEvents ASink, TPXErrorCode ACode, const char* AText) {
    Seen(ASink).Errors.emplace_back(ACode, AText);
    return 1;
}

// ASSERT inside a void helper returns only from the helper, so a failed registration leaves the
// calling test running with fewer handlers.
void SetCommandHandlers(TGroupApi& AApi, IPXProjectGroup AGroup, TSeen& ASeen) {
    ASSERT_EQ(AApi.SetPXProjectGroupIPXProjectGroupEventsOnCmdConnect(AGroup, Sink(ASeen), OnConnect), 1);
    ASSERT_EQ(AApi.SetPXProjectGroupIPXProjectGroupEventsOnCmdWrite(AGroup, Sink(ASeen), OnWrite), 1);
    ASSERT_EQ(
        AApi.SetPXProjectGroupIPXProjectGroupEventsOnCmdWriteAndWait(AGroup, Sink(ASeen), OnWriteAndWait), 1);
    ASSERT_EQ(AApi.SetPXProjectGroupIPXProjectGroupEventsOnCmdRead(AGroup, Sink(ASeen), OnRead), 1);
}
} // namespace

// RunPeriodic succeeds on the creating thread even with no projects, but answers 0 from another
// thread. After Destroy, every group call answers 0, including setting a handler.
TEST(ApiProjectGroup, RunPeriodicWithoutProjectsAndFromAnotherThread) {
    TGroupApi api;
    IPXProjectGroup group = api.NewGroup();
    EXPECT_EQ(api.PXProjectGroupIPXProjectGroupRunPeriodic(group), 1);
    TPXResult fromOtherThread = 9;
    std::thread([&] { fromOtherThread = api.PXProjectGroupIPXProjectGroupRunPeriodic(group); }).join();
    EXPECT_EQ(fromOtherThread, 0);
    EXPECT_EQ(api.PXProjectGroupIPXProjectGroupFinalize(group), 1);
    EXPECT_EQ(api.PXProjectGroupDestroy(group), 1);
    EXPECT_EQ(api.PXProjectGroupIPXProjectGroupRunPeriodic(group), 0);
    EXPECT_EQ(api.SetPXProjectGroupIPXProjectGroupEventsOnError(group, 0, OnError), 0);
}

TEST(ApiProjectGroup, CompletionsArriveInsideRunPeriodicMappedToTheirEvents) {
    TGroupApi api;
    IPXProjectGroup group = api.NewGroup();
    TSeen seen;
    SetCommandHandlers(api, group, seen);
    IPXProject project = api.AddProject(group);

    // No protocol: every command but the connect is rejected, and its completion says so.
    const uint8_t bytes[] = {1, 2};
    ASSERT_EQ(api.PXProjectIPXProjectCmdConnect(project), 1);
    ASSERT_TRUE(api.RunUntil(group, [&] { return !seen.Events.empty(); }));
    EXPECT_EQ(seen.Events.back(), "connect");
    EXPECT_EQ(seen.Project, project);

    // Each case queues one command, then passes run until a completion arrives. Exactly one event
    // of the expected name must be seen, carrying pxrcError.
    struct TCase {
        const char* Name;
        std::function<TPXResult()> Queue;
    };
    const TCase cases[] = {
        {"write", [&] { return api.PXProjectIPXProjectCmdWrite(project, 0x100, bytes, 2); }},
        // A delay of 0 is a plain write.
        {"write", [&] { return api.PXProjectIPXProjectCmdWriteAndWait(project, 0x100, bytes, 2, 0); }},
        {"writeandwait", [&] { return api.PXProjectIPXProjectCmdWriteAndWait(project, 0x100, bytes, 2, 5); }},
        {"read", [&] { return api.PXProjectIPXProjectCmdRead(project, 0x100, 4); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        seen.Events.clear();
        ASSERT_EQ(c.Queue(), 1);
        ASSERT_TRUE(api.RunUntil(group, [&] { return !seen.Events.empty(); }));
        EXPECT_EQ(seen.Events, std::vector<std::string>{c.Name});
        EXPECT_EQ(seen.RetCode, pxrcError);
    }
    // A read that produced nothing passes no bytes.
    EXPECT_EQ(seen.Data, nullptr);
    EXPECT_EQ(seen.Count, 0);
    // A write with no bytes is refused with 0 when it is queued.
    EXPECT_EQ(api.PXProjectIPXProjectCmdWrite(project, 0x100, nullptr, 2), 0) << "bytes missing";
    EXPECT_EQ(api.PXProjectGroupIPXProjectGroupFinalize(group), 1);
    EXPECT_EQ(api.PXProjectDestroy(project), 1);
    EXPECT_EQ(api.PXProjectGroupDestroy(group), 1);
}

// The connect handler runs a nested pass and destroys both the project and the group it came from;
// the test then checks that the library copes and stays usable.
TEST(ApiProjectGroup, HandlersMayReEnterAndDestroyWhatRaisedThem) {
    TGroupApi api;
    IPXProjectGroup group = api.NewGroup();
    TSeen seen;
    seen.Api = &api;
    seen.Group = group;
    seen.DestroyProjectInside = true;
    seen.DestroyGroupInside = true;
    SetCommandHandlers(api, group, seen);
    IPXProject project = api.AddProject(group);
    ASSERT_EQ(api.PXProjectIPXProjectCmdConnect(project), 1);
    // The wait's result is not asserted: once the handler has destroyed the group, further passes
    // just answer 0.
    WaitUntil([&] { return !seen.Events.empty(); },
              [&] { api.PXProjectGroupIPXProjectGroupRunPeriodic(group); });
    ASSERT_EQ(seen.Events.size(), 1u);
    EXPECT_EQ(seen.NestedRunPeriodic, 1) << "a nested pass does nothing and succeeds";
    EXPECT_EQ(api.PXProjectGroupIPXProjectGroupRunPeriodic(group), 0) << "the group is gone";
    EXPECT_EQ(api.PXProjectIPXProjectCmdConnect(project), 0) << "the project is gone";

    // A new group runs on; the destroyed one is never called again.
    IPXProjectGroup next = api.NewGroup();
    IPXProject other = api.AddProject(next);
    ASSERT_EQ(api.PXProjectIPXProjectCmdConnect(other), 1);
    // The new group's thread takes its connect; the destroyed group hears nothing of it.
    EXPECT_TRUE(WaitUntil(
        [&] {
            // queued starts as pxTrue and the getter's result is ignored, so a failing query keeps
            // the wait going until time runs out.
            TPXBool queued = pxTrue;
            api.PXProjectGetIPXProjectIsCommandQueued(other, &queued);
            return queued == pxFalse;
        },
        [&] { EXPECT_EQ(api.PXProjectGroupIPXProjectGroupRunPeriodic(next), 1); }));
    EXPECT_EQ(seen.Events.size(), 1u);
    EXPECT_EQ(api.PXProjectGroupIPXProjectGroupFinalize(next), 1);
    EXPECT_EQ(api.PXProjectGroupDestroy(next), 1);
}

TEST(ApiProjectGroup, LogEntriesArriveAsErrorsUntilTheHandlerIsCleared) {
    TGroupApi api;
    IPXProjectGroup group = api.NewGroup();
    TSeen seen;
    ASSERT_EQ(api.SetPXProjectGroupIPXProjectGroupEventsOnError(group, Sink(seen), OnError), 1);
    IPXProject project = api.AddProject(group);
    IPXDataItemList list = 0;
    ASSERT_EQ(api.PXProjectIPXProjectAddDataItems(project, &list), 1);
    IPXDataItem item = 0;
    ASSERT_EQ(api.PXDataItemListIPXDataItemListAddItem(list, &item), 1);

    // Writing while disconnected is refused and logged.
    EXPECT_EQ(api.PXDataItemSetIPXDataItemValueToWrite(item, 1.0), 0);
    ASSERT_FALSE(seen.Errors.empty());
    EXPECT_EQ(seen.Errors.back().first, pxerrError);
    size_t count = seen.Errors.size();
    // A null handler with sink 0 clears the error handler, so the next refusal is not recorded;
    // registering OnError again resumes with exactly one entry per refusal.
    ASSERT_EQ(api.SetPXProjectGroupIPXProjectGroupEventsOnError(group, 0, nullptr), 1);
    EXPECT_EQ(api.PXDataItemSetIPXDataItemValueToWrite(item, 1.0), 0);
    EXPECT_EQ(seen.Errors.size(), count);
    ASSERT_EQ(api.SetPXProjectGroupIPXProjectGroupEventsOnError(group, Sink(seen), OnError), 1);
    EXPECT_EQ(api.PXDataItemSetIPXDataItemValueToWrite(item, 1.0), 0);
    EXPECT_EQ(seen.Errors.size(), count + 1);

    EXPECT_EQ(api.PXProjectGroupIPXProjectGroupFinalize(group), 1);
    EXPECT_EQ(api.PXProjectDestroy(project), 1);
    // The list and item died with the project: their handles are empty shells now.
    EXPECT_EQ(api.PXDataItemSetIPXDataItemUsage(item, pxduValue), 0);
    EXPECT_EQ(api.PXProjectGroupDestroy(group), 1);
}

TEST(ApiProjectGroup, GroupPluginListsHaveNoConfigurations) {
    TGroupApi api;
    IPXProjectGroup group = api.NewGroup();
    IPXPluginList drivers = 0, again = 0;
    ASSERT_EQ(api.PXProjectGroupGetIPXProjectGroupDrivers(group, &drivers), 1);
    ASSERT_EQ(api.PXProjectGroupGetIPXProjectGroupDrivers(group, &again), 1);
    // Each getter call gives a new list handle that must be destroyed on its own; selecting index
    // 0 succeeds as a call but answers pxFalse.
    EXPECT_NE(drivers, again) << "every getter call makes a new facade";
    TPXBool selected = pxTrue;
    ASSERT_EQ(api.PXPluginListIPXPluginListSelect(drivers, 0, &selected), 1);
    EXPECT_EQ(selected, pxFalse);
    EXPECT_EQ(api.PXPluginListDestroy(drivers), 1);
    EXPECT_EQ(api.PXPluginListDestroy(again), 1);
    EXPECT_EQ(api.PXProjectGroupDestroy(group), 1);
}
