/*
 * Checks that GetLibGUID returns one fixed 36-character text at the same address on every call.
 */
#include "PxRuntimeApi.h"
#include "RuntimeLib.h"

#include <cstring>

TEST(LibGuid, SameStaticTextOnEveryCall) {
    TRuntimeLib lib;
    auto getGuid = lib.Get<decltype(GetLibGUID)>("GetLibGUID");
    const char* first = getGuid();
    EXPECT_STREQ(first, "F3C093C0-035B-4C33-BB28-C1FDE270D3B5");
    EXPECT_EQ(std::strlen(first), 36u);
    EXPECT_EQ(getGuid(), first);
}
