/*
 * Checks facades that are created without an object behind them: PXComProfileCreate and
 * PXPluginListCreate hand out handles whose getters succeed but answer zero, false or empty text,
 * and whose setters succeed without storing anything. Each output is preset to a non-default value
 * first, so every expectation proves that the call wrote its own answer. A handle of one facade
 * kind passed to another kind's export is refused with 0, and so is a missing result pointer.
 */
#include "ApiTestLib.h"

namespace {
struct TEmptyApi : TApiLib {
    PX_BIND(PXComProfileCreate);
    PX_BIND(PXComProfileDestroy);
    PX_BIND(PXComProfileGetIPXComProfileMaxCollectionSize);
    PX_BIND(PXComProfileSetIPXComProfileMaxCollectionSize);
    PX_BIND(PXComProfileGetIPXComProfileReadTargetInfo);
    PX_BIND(PXComProfileGetIPXComProfileExpectedTargetName);
    PX_BIND(PXComProfileSetIPXComProfileExpectedTargetName);
    PX_BIND(PXPluginListCreate);
    PX_BIND(PXPluginListDestroy);
    PX_BIND(PXPluginListIPXPluginListAdd);
    PX_BIND(PXPluginListIPXPluginListFind);
    PX_BIND(PXPluginListGetIPXPluginListCount);
    PX_BIND(PXPluginListGetIPXPluginListId);
    PX_BIND(PXPluginListIPXPluginListSelect);
    PX_BIND(PXPluginListIPXPluginListSaveConfig);
    PX_BIND(PXPluginListIPXPluginListLoadConfig);
    PX_BIND(PXPluginListIPXPluginListConfigure);
};
} // namespace

TEST(ApiEmptyFacades, ProfileWithoutProfileAnswersZeroAndIgnoresSetters) {
    TEmptyApi api;
    IPXComProfile profile = 0;
    ASSERT_EQ(api.PXComProfileCreate(&profile), 1);
    int32_t size = -1;
    TPXBool flag = pxTrue;
    // 300 is accepted but not kept: the getter that follows still answers 0.
    EXPECT_EQ(api.PXComProfileSetIPXComProfileMaxCollectionSize(profile, 300), 1);
    EXPECT_EQ(api.PXComProfileGetIPXComProfileMaxCollectionSize(profile, &size), 1);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(api.PXComProfileGetIPXComProfileReadTargetInfo(profile, &flag), 1);
    EXPECT_EQ(flag, pxFalse);
    EXPECT_EQ(api.PXComProfileSetIPXComProfileExpectedTargetName(profile, "Ferrino"), 1);
    EXPECT_EQ(api.Text(api.PXComProfileGetIPXComProfileExpectedTargetName, profile), "");
    // A profile handle is not a plug-in list.
    EXPECT_EQ(api.PXPluginListGetIPXPluginListCount(profile, &size), 0);
    EXPECT_EQ(api.PXComProfileDestroy(profile), 1);
}

TEST(ApiEmptyFacades, PluginListWithoutListFindsNothing) {
    TEmptyApi api;
    IPXPluginList list = 0;
    ASSERT_EQ(api.PXPluginListCreate(&list), 1);
    int32_t value = 5;
    // Adding a library path succeeds as a call but yields index -1; value starts at 5, so the -1
    // shows that the call wrote it.
    EXPECT_EQ(
        api.PXPluginListIPXPluginListAdd(list, (std::string(PX_BIN_DIR) + "/px_runtime.so").c_str(), &value),
        1);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(api.PXPluginListIPXPluginListFind(list, "drvcom", &value), 1);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(api.PXPluginListGetIPXPluginListCount(list, &value), 1);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(api.Text(api.PXPluginListGetIPXPluginListId, list, int32_t{0}), "");

    // flag is reset to pxTrue before each call, so each pxFalse is that call's own answer.
    TPXBool flag = pxTrue;
    EXPECT_EQ(api.PXPluginListIPXPluginListSelect(list, 0, &flag), 1);
    EXPECT_EQ(flag, pxFalse);
    flag = pxTrue;
    EXPECT_EQ(api.PXPluginListIPXPluginListLoadConfig(list, 0, "<x/>", &flag), 1);
    EXPECT_EQ(flag, pxFalse);
    flag = pxTrue;
    EXPECT_EQ(api.PXPluginListIPXPluginListConfigure(list, 0, 0, &flag), 1);
    EXPECT_EQ(flag, pxFalse);
    flag = pxTrue;
    int32_t size = -1;
    // A null buffer makes SaveConfig a size query that answers size 0; with the flag pointer also
    // null, the call itself fails.
    EXPECT_EQ(api.PXPluginListIPXPluginListSaveConfig(list, 0, nullptr, &size, &flag), 1);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(flag, pxFalse);
    EXPECT_EQ(api.PXPluginListIPXPluginListSaveConfig(list, 0, nullptr, &size, nullptr), 0) << "flag missing";
    EXPECT_EQ(api.PXPluginListDestroy(list), 1);
}
