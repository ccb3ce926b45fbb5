// Item updates leave the library naming project, list and item by their facade handles.
#include "ApiTestLib.h"

#include <tuple>
#include <vector>

namespace {
// Binds the group, project, list and item exports that raise or deliver item update notifications.
struct TUpdateApi : TApiLib {
    PX_BIND(PXProjectGroupCreate);
    PX_BIND(PXProjectGroupDestroy);
    PX_BIND(PXProjectGroupIPXProjectGroupAddProject);
    PX_BIND(PXProjectGroupIPXProjectGroupRunPeriodic);
    PX_BIND(PXProjectGroupIPXProjectGroupFinalize);
    PX_BIND(SetPXProjectGroupIPXProjectGroupEventsOnItemUpdate);
    PX_BIND(PXProjectIPXProjectAddDataItems);
    PX_BIND(PXDataItemListIPXDataItemListAddItem);
    PX_BIND(PXDataItemListIPXDataItemListForceUpdate);
    PX_BIND(PXDataItemSetIPXDataItemValue);
    PX_BIND(PXDataItemSetIPXDataItemTitle);
    PX_BIND(PXDataItemIPXDataItemForceUpdate);
};

using TUpdate = std::tuple<IPXProject, IPXDataItemList, IPXDataItem>;
using TUpdates = std::vector<TUpdate>;

// Item update handler whose sink is the address of a TUpdates vector. Each notification appends
// the project, list and item handles it names, in arrival order.
uint8_t OnItemUpdate(IPXProjectGroupEvents ASink, IPXProject AProject, IPXDataItemList AList,
                     IPXDataItem AItem) {
    reinterpret_cast<TUpdates*>(ASink)->emplace_back(AProject, AList, AItem);
    return 1;
}
} // namespace

TEST(ApiItemUpdate, ValueUpdatesNameProjectListAndItemByTheirHandles) {
    TUpdateApi api;
    IPXProjectGroup group = 0;
    ASSERT_EQ(api.PXProjectGroupCreate(&group), 1);
    TUpdates updates;
    ASSERT_EQ(api.SetPXProjectGroupIPXProjectGroupEventsOnItemUpdate(
                  group, reinterpret_cast<IPXProjectGroupEvents>(&updates), OnItemUpdate),
              1);
    IPXProject project = 0;
    IPXDataItemList list = 0;
    IPXDataItem a = 0, b = 0;
    ASSERT_EQ(api.PXProjectGroupIPXProjectGroupAddProject(group, &project), 1);
    ASSERT_EQ(api.PXProjectIPXProjectAddDataItems(project, &list), 1);
    ASSERT_EQ(api.PXDataItemListIPXDataItemListAddItem(list, &a), 1);
    ASSERT_EQ(api.PXDataItemListIPXDataItemListAddItem(list, &b), 1);
    // A first pass delivers whatever the setup produced; that is discarded, so only the changes
    // below are counted.
    ASSERT_EQ(api.PXProjectGroupIPXProjectGroupRunPeriodic(group), 1);
    updates.clear();

    // A title change is not a value change and raises no update.
    ASSERT_EQ(api.PXDataItemSetIPXDataItemTitle(b, "no value change"), 1);
    ASSERT_EQ(api.PXDataItemSetIPXDataItemValue(b, 5), 1);
    ASSERT_EQ(api.PXDataItemSetIPXDataItemValue(b, 5), 1); // equal: nothing to tell
    ASSERT_EQ(api.PXDataItemIPXDataItemForceUpdate(a), 1);
    ASSERT_EQ(api.PXProjectGroupIPXProjectGroupRunPeriodic(group), 1);
    // Updates arrive in the order of the changes: b's value was set before a was forced.
    EXPECT_EQ(updates, (TUpdates{{project, list, b}, {project, list, a}}));

    updates.clear();
    // Forcing the whole list raises one update per item, in the order the items were added.
    ASSERT_EQ(api.PXDataItemListIPXDataItemListForceUpdate(list), 1);
    ASSERT_EQ(api.PXProjectGroupIPXProjectGroupRunPeriodic(group), 1);
    EXPECT_EQ(updates, (TUpdates{{project, list, a}, {project, list, b}}));

    EXPECT_EQ(api.PXProjectGroupIPXProjectGroupFinalize(group), 1);
    EXPECT_EQ(api.PXProjectGroupDestroy(group), 1);
}
