/*
 * Checks the handle rules of the exported interface on target system facades, binding each export
 * straight from the loaded library. Issued handles are non-zero, distinct and fit in 32 bits, and
 * a lookup uses only their lower 32 bits. An invalid handle, whether 0, destroyed or never issued,
 * is refused with 0 and leaves every result untouched. A null result pointer also fails, and a
 * facade with no target behind it answers zero or empty values.
 */
#include "PxRuntimeApi.h"
#include "RuntimeLib.h"

#include <cstring>
#include <string>

namespace {
// Exports bound from the real library, shared by the handle tests.
struct TApi {
    // Declared first: members are initialized in declaration order, and every pointer below is
    // fetched from Lib.
    TRuntimeLib Lib;
    decltype(&PXTargetSystemCreate) TsCreate =
        Lib.Get<decltype(PXTargetSystemCreate)>("PXTargetSystemCreate");
    decltype(&PXTargetSystemDestroy) TsDestroy =
        Lib.Get<decltype(PXTargetSystemDestroy)>("PXTargetSystemDestroy");
    decltype(&PXTargetSystemGetIPXTargetSystemFeatures) TsFeatures =
        Lib.Get<decltype(PXTargetSystemGetIPXTargetSystemFeatures)>(
            "PXTargetSystemGetIPXTargetSystemFeatures");
    decltype(&PXTargetSystemGetIPXTargetSystemInfoVersion) TsInfoVersion =
        Lib.Get<decltype(PXTargetSystemGetIPXTargetSystemInfoVersion)>(
            "PXTargetSystemGetIPXTargetSystemInfoVersion");
    decltype(&PXTargetSystemGetIPXTargetSystemTargetValid) TsValid =
        Lib.Get<decltype(PXTargetSystemGetIPXTargetSystemTargetValid)>(
            "PXTargetSystemGetIPXTargetSystemTargetValid");
    decltype(&PXTargetSystemGetIPXTargetSystemName) TsName =
        Lib.Get<decltype(PXTargetSystemGetIPXTargetSystemName)>("PXTargetSystemGetIPXTargetSystemName");
};

// Creates a target system facade; if that fails, the test goes on with handle 0.
IPXTargetSystem NewTarget(TApi& AApi) {
    IPXTargetSystem handle = 0;
    EXPECT_EQ(AApi.TsCreate(&handle), 1);
    return handle;
}
} // namespace

TEST(ApiHandles, IssuedHandlesAreNonZeroAndFitIn32Bits) {
    TApi api;
    IPXTargetSystem a = NewTarget(api), b = NewTarget(api);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a >> 32, 0u);
    EXPECT_EQ(b >> 32, 0u);
    // Only the lower 32 bits name the object.
    uint32_t features = 7;
    // Bits set above the issued value still reach the same facade, which answers 1 and features 0,
    // as a facade without a target does.
    EXPECT_EQ(api.TsFeatures(a | 0xABCD000000000000ull, &features), 1);
    EXPECT_EQ(features, 0u);
    EXPECT_EQ(api.TsDestroy(a), 1);
    EXPECT_EQ(api.TsDestroy(b), 1);
}

TEST(ApiHandles, ConstructorWithoutTargetRefuses) {
    TApi api;
    EXPECT_EQ(api.TsCreate(nullptr), 0);
}

TEST(ApiHandles, InvalidHandleRefusedWithoutWritingResults) {
    TApi api;
    IPXTargetSystem destroyed = NewTarget(api);
    ASSERT_EQ(api.TsDestroy(destroyed), 1);
    for (IPXTargetSystem handle : {IPXTargetSystem{0}, destroyed, IPXTargetSystem{0xFFFFFFFFu}}) {
        SCOPED_TRACE(handle);
        // Each output starts at 0x5A5A, so finding it unchanged proves that the refused call wrote
        // nothing.
        uint32_t features = 0x5A5A;
        uint16_t version = 0x5A5A;
        TPXBool valid = 0x5A5A;
        int32_t size = 0x5A5A;
        EXPECT_EQ(api.TsFeatures(handle, &features), 0);
        EXPECT_EQ(api.TsInfoVersion(handle, &version), 0);
        EXPECT_EQ(api.TsValid(handle, &valid), 0);
        EXPECT_EQ(api.TsName(handle, nullptr, &size), 0);
        EXPECT_EQ(api.TsDestroy(handle), 0);
        EXPECT_EQ(features, 0x5A5Au);
        EXPECT_EQ(version, 0x5A5A);
        EXPECT_EQ(valid, 0x5A5A);
        EXPECT_EQ(size, 0x5A5A);
    }
}

TEST(ApiHandles, NullResultPointerFailsInsteadOfCrashing) {
    TApi api;
    IPXTargetSystem handle = NewTarget(api);
    EXPECT_EQ(api.TsFeatures(handle, nullptr), 0);
    // A null size pointer fails even on a valid handle.
    EXPECT_EQ(api.TsName(handle, nullptr, nullptr), 0);
    EXPECT_EQ(api.TsDestroy(handle), 1);
}

TEST(ApiHandles, FacadeReferringToNothingAnswersEmptyValues) {
    TApi api;
    IPXTargetSystem handle = NewTarget(api);
    uint32_t features = 1;
    uint16_t version = 1;
    TPXBool valid = pxTrue;
    int32_t size = -1;
    EXPECT_EQ(api.TsFeatures(handle, &features), 1);
    EXPECT_EQ(api.TsInfoVersion(handle, &version), 1);
    EXPECT_EQ(api.TsValid(handle, &valid), 1);
    EXPECT_EQ(api.TsName(handle, nullptr, &size), 1);
    EXPECT_EQ(features, 0u);
    EXPECT_EQ(version, 0);
    EXPECT_EQ(valid, pxFalse);
    EXPECT_EQ(size, 0);
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // With an empty name, even a four-character buffer is left as it was: not even a terminator is
    // written.
    EXPECT_EQ(api.TsName(handle, buffer, &size), 1);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(api.TsDestroy(handle), 1);
}
