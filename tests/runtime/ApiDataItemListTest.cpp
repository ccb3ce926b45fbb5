/*
 * Checks the data item list exports of the runtime library through a fixture with one bound member
 * per export. Each test makes lists with NewList and items with AddItem, then checks the result
 * codes, where 1 means the call was taken and 0 that it was refused. The tests cover lookup by
 * position and by handle, refusal of handles of the wrong kind, removal of destroyed items from
 * their list, and what is left of items once their list is gone.
 */
#include "ApiTestLib.h"

namespace {
// The helpers use EXPECT_EQ because a fatal gtest assertion cannot sit in a function that returns
// a value; on a refused call they still return the unwritten 0 handle or -1 count.
struct TListApi : TApiLib {
    PX_BIND(PXDataItemCreate);
    PX_BIND(PXDataItemDestroy);
    PX_BIND(PXDataItemListCreate);
    PX_BIND(PXDataItemListDestroy);
    PX_BIND(PXDataItemListIPXDataItemListAddItem);
    PX_BIND(PXDataItemListIPXDataItemListIndexOf);
    PX_BIND(PXDataItemListGetIPXDataItemListCount);
    PX_BIND(PXDataItemListGetIPXDataItemListItem);
    PX_BIND(PXDataItemListGetIPXDataItemListDataReceived);
    PX_BIND(PXDataItemListIPXDataItemListForceUpdate);
    PX_BIND(PXDataItemListIPXDataItemListTriggerWrite);
    PX_BIND(PXDataItemGetIPXDataItemTitle);
    PX_BIND(PXDataItemSetIPXDataItemTitle);
    PX_BIND(PXDataItemIPXDataItemForceUpdate);
    PX_BIND(PXTargetSystemCreate);
    PX_BIND(PXTargetSystemDestroy);

    IPXDataItemList NewList() {
        IPXDataItemList list = 0;
        EXPECT_EQ(PXDataItemListCreate(&list), 1);
        return list;
    }
    IPXDataItem AddItem(IPXDataItemList AList) {
        IPXDataItem item = 0;
        EXPECT_EQ(PXDataItemListIPXDataItemListAddItem(AList, &item), 1);
        return item;
    }
    int32_t Count(IPXDataItemList AList) {
        // Starting at -1 tells a refused call apart from an empty list, which would write 0.
        int32_t count = -1;
        EXPECT_EQ(PXDataItemListGetIPXDataItemListCount(AList, &count), 1);
        return count;
    }
};
} // namespace

TEST(ApiDataItemList, ItemsKeepOneHandleEach) {
    TListApi api;
    IPXDataItemList list = api.NewList();
    IPXDataItem a = api.AddItem(list), b = api.AddItem(list);
    EXPECT_EQ(api.Count(list), 2);
    IPXDataItem found = 0;
    ASSERT_EQ(api.PXDataItemListGetIPXDataItemListItem(list, 1, &found), 1);
    EXPECT_EQ(found, b);
    ASSERT_EQ(api.PXDataItemListGetIPXDataItemListItem(list, 0, &found), 1);
    EXPECT_EQ(found, a);
    // Each index outside 0..Count-1, here -1, the count 2 and 1000, still returns 1 but writes a 0
    // handle; presetting 77 proves the handle is written.
    for (int32_t index : {-1, 2, 1000}) {
        found = 77;
        EXPECT_EQ(api.PXDataItemListGetIPXDataItemListItem(list, index, &found), 1);
        EXPECT_EQ(found, 0u) << index;
    }
    EXPECT_EQ(api.PXDataItemListDestroy(list), 1);
}

TEST(ApiDataItemList, IndexOfNamesItemsAndRefusesOtherKinds) {
    TListApi api;
    IPXDataItemList list = api.NewList(), other = api.NewList();
    api.AddItem(list);
    IPXDataItem second = api.AddItem(list), foreign = api.AddItem(other);
    IPXDataItem free = 0;
    ASSERT_EQ(api.PXDataItemCreate(&free), 1);
    IPXTargetSystem target = 0;
    ASSERT_EQ(api.PXTargetSystemCreate(&target), 1);

    int32_t index = -5;
    ASSERT_EQ(api.PXDataItemListIPXDataItemListIndexOf(list, second, &index), 1);
    EXPECT_EQ(index, 1);
    // An item of another list and a free item are both taken as items but not found, so IndexOf
    // returns 1 and writes -1.
    for (IPXDataItem notHere : {foreign, free}) {
        ASSERT_EQ(api.PXDataItemListIPXDataItemListIndexOf(list, notHere, &index), 1);
        EXPECT_EQ(index, -1);
    }
    // Handles that are not items, such as a target system, a list or 0, are refused with 0, and
    // the preset -5 shows the index is then not written.
    index = -5;
    EXPECT_EQ(api.PXDataItemListIPXDataItemListIndexOf(list, target, &index), 0);
    EXPECT_EQ(api.PXDataItemListIPXDataItemListIndexOf(list, list, &index), 0);
    EXPECT_EQ(api.PXDataItemListIPXDataItemListIndexOf(list, 0, &index), 0);
    EXPECT_EQ(index, -5);
    // A list handle is not an item handle, and the other way round.
    EXPECT_EQ(api.PXDataItemListGetIPXDataItemListCount(second, &index), 0);
    EXPECT_EQ(api.PXDataItemIPXDataItemForceUpdate(list), 0);

    EXPECT_EQ(api.PXDataItemDestroy(free), 1);
    EXPECT_EQ(api.PXTargetSystemDestroy(target), 1);
    EXPECT_EQ(api.PXDataItemListDestroy(list), 1);
    EXPECT_EQ(api.PXDataItemListDestroy(other), 1);
}

TEST(ApiDataItemList, DestroyingAnItemRemovesItFromItsList) {
    TListApi api;
    IPXDataItemList list = api.NewList();
    IPXDataItem a = api.AddItem(list), b = api.AddItem(list);
    ASSERT_EQ(api.PXDataItemSetIPXDataItemTitle(b, "kept"), 1);
    // Destroying the first item shifts b down to index 0, and b keeps the title set before.
    ASSERT_EQ(api.PXDataItemDestroy(a), 1);
    EXPECT_EQ(api.Count(list), 1);
    IPXDataItem first = 0;
    ASSERT_EQ(api.PXDataItemListGetIPXDataItemListItem(list, 0, &first), 1);
    EXPECT_EQ(first, b);
    EXPECT_EQ(api.Text(api.PXDataItemGetIPXDataItemTitle, b), "kept");
    EXPECT_EQ(api.PXDataItemDestroy(a), 0) << "a destroyed handle is refused";
    EXPECT_EQ(api.PXDataItemListDestroy(list), 1);
}

TEST(ApiDataItemList, ItemsOfADestroyedListAreEmptyShells) {
    TListApi api;
    IPXDataItemList list = api.NewList();
    IPXDataItem a = api.AddItem(list), b = api.AddItem(list);
    // After the list is gone its items stay known handles, but each getter and setter on them
    // returns 0 and leaves its outputs alone, as the unchanged size 99 shows.
    ASSERT_EQ(api.PXDataItemListDestroy(list), 1);

    int32_t size = 99;
    EXPECT_EQ(api.PXDataItemGetIPXDataItemTitle(a, nullptr, &size), 0);
    EXPECT_EQ(size, 99);
    EXPECT_EQ(api.PXDataItemSetIPXDataItemTitle(a, "x"), 0);
    EXPECT_EQ(api.PXDataItemIPXDataItemForceUpdate(b), 0);
    EXPECT_EQ(api.PXDataItemListGetIPXDataItemListCount(list, &size), 0);
    // Only the destructor still works, once.
    EXPECT_EQ(api.PXDataItemDestroy(a), 1);
    EXPECT_EQ(api.PXDataItemDestroy(b), 1);
    // The earlier destroy has made the handle of a unknown, so this one is refused.
    EXPECT_EQ(api.PXDataItemDestroy(a), 0);
}

TEST(ApiDataItemList, ListOperationsOnAFreeList) {
    TListApi api;
    IPXDataItemList list = api.NewList();
    api.AddItem(list);
    // received starts as pxTrue so reading pxFalse proves the call wrote it; a list with no
    // project reports no data, yet ForceUpdate and TriggerWrite are still taken.
    TPXBool received = pxTrue;
    ASSERT_EQ(api.PXDataItemListGetIPXDataItemListDataReceived(list, &received), 1);
    EXPECT_EQ(received, pxFalse);
    EXPECT_EQ(api.PXDataItemListIPXDataItemListForceUpdate(list), 1);
    EXPECT_EQ(api.PXDataItemListIPXDataItemListTriggerWrite(list), 1);
    // A null output pointer makes AddItem return 0.
    EXPECT_EQ(api.PXDataItemListIPXDataItemListAddItem(list, nullptr), 0);
    EXPECT_EQ(api.Count(list), 1) << "a refused AddItem adds nothing";
    EXPECT_EQ(api.PXDataItemListDestroy(list), 1);
}
