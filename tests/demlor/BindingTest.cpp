/*
 * Checks the runtime binding: binding the real library fills every export slot of the table PxRtl
 * returns, and binding a second time keeps the loaded module. A missing or foreign library is
 * refused with a detail text and leaves the table empty. Item wrappers do nothing while unbound,
 * and raise TPxError naming the export when the runtime refuses a call. Each test begins with
 * PxRtlUnbind or BindRuntime, because the table is shared process state.
 */
#include "RuntimeBinding.h"

#include <gtest/gtest.h>

namespace {

TEST(Binding, BindsEveryExportOfTheRealRuntime) {
    PxRtlUnbind();
    BindRuntime();
    const TPxRtlTable& rtl = PxRtl();
    EXPECT_NE(rtl.Module, nullptr);
    EXPECT_STREQ(rtl.GetLibGUID(), PX_LIB_GUID);
// Expands to one check per export listed in PX_RTL_EXPORTS, streaming the export's name so a
// failure says which slot stayed null.
#define PX_EXPECT_BOUND(name) EXPECT_NE(rtl.name, nullptr) << #name;
    PX_RTL_EXPORTS(PX_EXPECT_BOUND)
#undef PX_EXPECT_BOUND
    // A second bind reuses the loaded module.
    void* module = rtl.Module;
    BindRuntime();
    EXPECT_EQ(PxRtl().Module, module);
}

TEST(Binding, RefusesMissingAndForeignLibraries) {
    PxRtlUnbind();
    std::string detail;
    EXPECT_FALSE(PxRtlBind("/nonexistent/px_runtime.so", &detail));
    EXPECT_FALSE(detail.empty());
    PxRtlUnbind();
    EXPECT_FALSE(PxRtlBind("libc.so.6", &detail));
    EXPECT_EQ(detail, "Requested function GetLibGUID does not exist in the library!");
    PxRtlUnbind();
    EXPECT_EQ(PxRtl().Module, nullptr);
    EXPECT_EQ(PxRtl().PXDataItemCreate, nullptr);
}

TEST(Binding, UnboundWrappersDoNothing) {
    PxRtlUnbind();
    TPXDataItem item(7);
    EXPECT_EQ(item.Value(), 0.0);
    EXPECT_EQ(item.Title(), "");
    EXPECT_NO_THROW(item.SetValue(3));
}

TEST(Binding, RefusedCallRaisesTheExportName) {
    BindRuntime();
    TPXDataItem stale(0x7FFFFFF0); // no live facade has this handle
    try {
        stale.Value();
        FAIL() << "no error raised";
    } catch (const TPxError& e) {
        EXPECT_STREQ(e.what(), "Error while calling library function FuncPXDataItemGetIPXDataItemValue!");
    }
    EXPECT_THROW(stale.SetTitle("x"), TPxError);
    EXPECT_THROW(stale.ValueAsText(), TPxError);
}

TEST(Binding, TextsCrossInBothDirections) {
    BindRuntime();
    TPXDataItem item;
    ASSERT_NE(item.Handle(), 0u);
    item.SetTitle("Überschuss 1");
    EXPECT_EQ(item.Title(), "Überschuss 1");
    item.SetTitle("");
    EXPECT_EQ(item.Title(), "");
}

} // namespace
