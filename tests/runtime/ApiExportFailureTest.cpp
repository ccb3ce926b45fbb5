// An export that fails says why: the host's error notification gets the export's name and
// the failure at note level, while the export itself answers 0 as before.
#include "ApiTestLib.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
struct TFailureApi : TApiLib {
    PX_BIND(PXProjectGroupCreate);
    PX_BIND(PXProjectGroupDestroy);
    PX_BIND(PXProjectGroupIPXProjectGroupAddProject);
    PX_BIND(PXProjectGroupIPXProjectGroupFinalize);
    PX_BIND(SetPXProjectGroupIPXProjectGroupEventsOnError);
    PX_BIND(PXProjectIPXProjectAddDataItems);
    PX_BIND(PXDataItemListIPXDataItemListAddItem);
    PX_BIND(PXDataItemGetIPXDataItemCount);
    PX_BIND(PXDataItemGetIPXDataItemDataType);
};

TEST(ApiExportFailure, NullResultPointerIsReportedWithTheExportsName) {
    TFailureApi api;
    IPXProjectGroup group = 0;
    IPXProject project = 0;
    IPXDataItemList list = 0;
    IPXDataItem item = 0;
    TErrors errors;
    ASSERT_EQ(api.PXProjectGroupCreate(&group), 1);
    ASSERT_EQ(api.SetPXProjectGroupIPXProjectGroupEventsOnError(
                  group, reinterpret_cast<IPXProjectGroupEvents>(&errors), RecordError),
              1);
    ASSERT_EQ(api.PXProjectGroupIPXProjectGroupAddProject(group, &project), 1);
    ASSERT_EQ(api.PXProjectIPXProjectAddDataItems(project, &list), 1);
    ASSERT_EQ(api.PXDataItemListIPXDataItemListAddItem(list, &item), 1);
    errors.clear();

    EXPECT_EQ(api.PXDataItemGetIPXDataItemCount(item, nullptr), 0);
    EXPECT_EQ(api.PXDataItemGetIPXDataItemDataType(item, nullptr), 0);
    EXPECT_EQ(errors,
              (TErrors{{pxerrNote, "PXDataItemGetIPXDataItemCount failed: a result pointer is null or "
                                   "an argument is unusable"},
                       {pxerrNote, "PXDataItemGetIPXDataItemDataType failed: a result pointer is null "
                                   "or an argument is unusable"}}));
    // A handle that names nothing is a refusal, not a failure: no report.
    errors.clear();
    int32_t count = 0;
    EXPECT_EQ(api.PXDataItemGetIPXDataItemCount(0, &count), 0);
    EXPECT_TRUE(errors.empty());

    EXPECT_EQ(api.PXProjectGroupIPXProjectGroupFinalize(group), 1);
    EXPECT_EQ(api.PXProjectGroupDestroy(group), 1);
}
} // namespace
