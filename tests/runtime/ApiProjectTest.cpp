/*
 * Exercises the project-related exports of the runtime library, bound by name through TApiLib:
 * directory handling, the target-system, profile and data-item facades a project hands out, and
 * per-project plug-in configurations inside a project group. Every export returns 1 on success and
 * 0 on failure, and each test checks those codes. A facade whose owning project or list is gone
 * fails on use but must still be destroyed, and destroying it returns 1. Each test releases every
 * handle it obtained, in an order that shows what the owners take down with them.
 */
#include "ApiTestLib.h"
#include "TestPluginLib.h"

namespace {
// Each PX_BIND member is a function pointer named after its export and resolved from the inherited
// Lib. Base members are constructed first, so Lib is ready when these initializers run.
struct TProjectApi : TApiLib {
    PX_BIND(PXProjectCreate);
    PX_BIND(PXProjectDestroy);
    PX_BIND(PXProjectGetIPXProjectDirectory);
    PX_BIND(PXProjectSetIPXProjectDirectory);
    PX_BIND(PXProjectGetIPXProjectConnectionStatus);
    PX_BIND(PXProjectGetIPXProjectIsCommandQueued);
    PX_BIND(PXProjectGetIPXProjectTargetSystem);
    PX_BIND(PXProjectGetIPXProjectCurrentProfile);
    PX_BIND(PXProjectIPXProjectAddDataItems);
    PX_BIND(PXTargetSystemGetIPXTargetSystemTargetValid);
    PX_BIND(PXTargetSystemDestroy);
    PX_BIND(PXComProfileGetIPXComProfileMaxCollectionSize);
    PX_BIND(PXComProfileSetIPXComProfileMaxCollectionSize);
    PX_BIND(PXComProfileDestroy);
    PX_BIND(PXDataItemListIPXDataItemListAddItem);
    PX_BIND(PXDataItemListDestroy);
    PX_BIND(PXDataItemListGetIPXDataItemListCount);
    PX_BIND(PXDataItemDestroy);
    PX_BIND(PXDataItemSetIPXDataItemTitle);
    PX_BIND(PXProjectGetIPXProjectDrivers);
    PX_BIND(PXProjectGetIPXProjectApplicationCodecs);
    PX_BIND(PXPluginListIPXPluginListAdd);
    PX_BIND(PXPluginListIPXPluginListLoadConfig);
    PX_BIND(PXPluginListIPXPluginListSaveConfig);
    PX_BIND(PXPluginListDestroy);
    PX_BIND(PXProjectGroupCreate);
    PX_BIND(PXProjectGroupDestroy);
    PX_BIND(PXProjectGroupIPXProjectGroupAddProject);
    PX_BIND(PXProjectGroupIPXProjectGroupFinalize);
};
} // namespace

// The directory setter keeps the text only up to its last slash: "/data/proj" is stored as
// "/data/", while "/data/proj/" is kept whole.
TEST(ApiProject, DirectoryLosesTheLastComponentWithoutTrailingSlash) {
    TProjectApi api;
    IPXProject project = 0;
    ASSERT_EQ(api.PXProjectCreate(&project), 1);
    ASSERT_EQ(api.PXProjectSetIPXProjectDirectory(project, "/data/proj"), 1);
    EXPECT_EQ(api.Text(api.PXProjectGetIPXProjectDirectory, project), "/data/");
    ASSERT_EQ(api.PXProjectSetIPXProjectDirectory(project, "/data/proj/"), 1);
    EXPECT_EQ(api.Text(api.PXProjectGetIPXProjectDirectory, project), "/data/proj/");
    // A project that was never told to connect must not report pxcsConnected.
    TPXComConnectionStatus status = -1;
    ASSERT_EQ(api.PXProjectGetIPXProjectConnectionStatus(project, &status), 1);
    EXPECT_NE(status, pxcsConnected);
    EXPECT_EQ(api.PXProjectDestroy(project), 1);
}

TEST(ApiProject, PartFacadesFollowTheProjectAndFailOnceItIsGone) {
    TProjectApi api;
    IPXProject project = 0;
    ASSERT_EQ(api.PXProjectCreate(&project), 1);
    IPXTargetSystem target = 0;
    IPXComProfile profile = 0;
    ASSERT_EQ(api.PXProjectGetIPXProjectTargetSystem(project, &target), 1);
    ASSERT_EQ(api.PXProjectGetIPXProjectCurrentProfile(project, &profile), 1);
    // valid starts as pxTrue, so reading pxFalse afterwards shows that the getter wrote it: a
    // fresh project's target is not valid.
    TPXBool valid = pxTrue;
    ASSERT_EQ(api.PXTargetSystemGetIPXTargetSystemTargetValid(target, &valid), 1);
    EXPECT_EQ(valid, pxFalse);
    int32_t size = 0;
    // The profile facade is live while the project exists, so 300 written through it reads back as
    // 300.
    ASSERT_EQ(api.PXComProfileSetIPXComProfileMaxCollectionSize(profile, 300), 1);
    ASSERT_EQ(api.PXComProfileGetIPXComProfileMaxCollectionSize(profile, &size), 1);
    EXPECT_EQ(size, 300);

    IPXDataItemList list = 0;
    IPXDataItem item = 0;
    // The list is created by the project and the item by the list, so both depend on the project
    // that is destroyed next.
    ASSERT_EQ(api.PXProjectIPXProjectAddDataItems(project, &list), 1);
    ASSERT_EQ(api.PXDataItemListIPXDataItemListAddItem(list, &item), 1);
    ASSERT_EQ(api.PXProjectDestroy(project), 1);

    // The record and the profile belonged to the project: their facades now fail.
    valid = 7;
    // 7 is a sentinel distinct from pxTrue, pxFalse and the stored 300, so the checks below show
    // that a failing getter leaves its output untouched.
    size = 7;
    EXPECT_EQ(api.PXTargetSystemGetIPXTargetSystemTargetValid(target, &valid), 0);
    EXPECT_EQ(api.PXComProfileGetIPXComProfileMaxCollectionSize(profile, &size), 0);
    EXPECT_EQ(valid, 7);
    EXPECT_EQ(size, 7);
    EXPECT_EQ(api.PXDataItemListGetIPXDataItemListCount(list, &size), 0);
    EXPECT_EQ(api.PXDataItemSetIPXDataItemTitle(item, "x"), 0);
    // Destroying a facade still returns 1 after its object is gone, and each of the four handles
    // must be released this way.
    EXPECT_EQ(api.PXTargetSystemDestroy(target), 1);
    EXPECT_EQ(api.PXComProfileDestroy(profile), 1);
    EXPECT_EQ(api.PXDataItemListDestroy(list), 1);
    EXPECT_EQ(api.PXDataItemDestroy(item), 1);
}

// Destroying one list the project created removes that list's items but leaves the project and its
// other list usable: second still reports a count of 0, and the project is destroyed afterwards
// without error.
TEST(ApiProject, DestroyingAnAdoptedListLeavesTheProject) {
    TProjectApi api;
    IPXProject project = 0;
    ASSERT_EQ(api.PXProjectCreate(&project), 1);
    IPXDataItemList first = 0, second = 0;
    ASSERT_EQ(api.PXProjectIPXProjectAddDataItems(project, &first), 1);
    ASSERT_EQ(api.PXProjectIPXProjectAddDataItems(project, &second), 1);
    IPXDataItem item = 0;
    ASSERT_EQ(api.PXDataItemListIPXDataItemListAddItem(first, &item), 1);
    ASSERT_EQ(api.PXDataItemListDestroy(first), 1);
    // The item lived in first, so its setter now fails.
    EXPECT_EQ(api.PXDataItemSetIPXDataItemTitle(item, "x"), 0);
    int32_t count = -1;
    EXPECT_EQ(api.PXDataItemListGetIPXDataItemListCount(second, &count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(api.PXProjectDestroy(project), 1);
    // The item handle is released after both its list and the project are gone, and the call still
    // returns 1.
    EXPECT_EQ(api.PXDataItemDestroy(item), 1);
    EXPECT_EQ(api.PXDataItemListDestroy(second), 1);
}

// A plug-in that reports its identifier unnormalized ("testdrv") still finds its configuration
// in the project: two projects keep two configurations instead of sharing the plug-in's own.
TEST(ApiProject, PluginConfigurationsBelongToTheProjectWhateverTheIdentifierForm) {
    // The same checks run once for the driver list and once for the codec list, each paired with
    // the test plug-in module that is added to it.
    TProjectApi api;
    using TGetter = decltype(api.PXProjectGetIPXProjectDrivers);
    const std::pair<TGetter, const char*> lists[] = {
        {api.PXProjectGetIPXProjectDrivers, "testdrv"},
        {api.PXProjectGetIPXProjectApplicationCodecs, "testcodec"}};
    for (const auto& [getter, module] : lists) {
        IPXProjectGroup group = 0;
        ASSERT_EQ(api.PXProjectGroupCreate(&group), 1);
        // Two projects in one group load the same plug-in module but are given different
        // configuration texts.
        IPXProject projects[2] = {};
        IPXPluginList plugins[2] = {};
        const std::string configs[2] = {"<settings>first</settings>", "<settings>second</settings>"};
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(api.PXProjectGroupIPXProjectGroupAddProject(group, &projects[i]), 1);
            ASSERT_EQ(getter(projects[i], &plugins[i]), 1);
            int32_t index = -1;
            ASSERT_EQ(api.PXPluginListIPXPluginListAdd(plugins[i], TestPluginPath(module).c_str(), &index),
                      1);
            // Both LoadConfig and SaveConfig address the plug-in as index 0, so it must be first
            // in each project's list.
            ASSERT_EQ(index, 0) << module;
            TPXBool stored = pxFalse;
            ASSERT_EQ(api.PXPluginListIPXPluginListLoadConfig(plugins[i], 0, configs[i].c_str(), &stored), 1);
            EXPECT_EQ(stored, pxTrue);
        }
        for (int i = 0; i < 2; ++i) {
            TPXBool saved = pxFalse;
            int32_t size = 0;
            // Two-call transfer: a null buffer asks for the size, then a buffer of that size
            // receives the text. Each project must return its own configuration, so a
            // configuration shared through the plug-in would make one of the two comparisons fail.
            ASSERT_EQ(api.PXPluginListIPXPluginListSaveConfig(plugins[i], 0, nullptr, &size, &saved), 1);
            std::string text(static_cast<size_t>(size), '\0');
            ASSERT_EQ(api.PXPluginListIPXPluginListSaveConfig(plugins[i], 0, text.data(), &size, &saved), 1);
            EXPECT_EQ(saved, pxTrue);
            EXPECT_EQ(text, configs[i]) << module;
            EXPECT_EQ(api.PXPluginListDestroy(plugins[i]), 1);
            EXPECT_EQ(api.PXProjectDestroy(projects[i]), 1);
        }
        // The plug-in lists and projects are released first, then the group is finalized before it
        // is destroyed.
        EXPECT_EQ(api.PXProjectGroupIPXProjectGroupFinalize(group), 1);
        EXPECT_EQ(api.PXProjectGroupDestroy(group), 1);
    }
}
