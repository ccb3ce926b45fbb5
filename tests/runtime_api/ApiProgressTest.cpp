// Progress notifications of the project group, raised in-process: no export starts a
// progress report on its own.
#include "PxRuntimeApi.h"
#include "model/ProjectList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TProgress {
    TPXProgressEvent Code;
    int32_t Value;
    std::string Text;
    bool operator==(const TProgress&) const = default;
};

uint8_t OnProgress(IPXProjectGroupEvents ASink, TPXProgressEvent ACode, int32_t AValue, const char* AText) {
    reinterpret_cast<std::vector<TProgress>*>(ASink)->push_back({ACode, AValue, AText ? AText : "<null>"});
    return 1;
}

} // namespace

// The project list's own reports: start with its text, advance and stop without one.
TEST(ApiProgress, ReachesTheGroupWithADashForNoText) {
    IPXProjectGroup group = 0;
    ASSERT_EQ(PXProjectGroupCreate(&group), 1);
    std::vector<TProgress> progress;
    ASSERT_EQ(SetPXProjectGroupIPXProjectGroupEventsOnProgress(
                  group, reinterpret_cast<IPXProjectGroupEvents>(&progress), OnProgress),
              1);
    TProjectList* projects = TProjectList::Instance();
    ASSERT_NE(projects, nullptr);
    projects->ProgressStart("id", true, 40, "Reading… ü");
    projects->ProgressAdvance("id", 7);
    projects->ProgressStop("id");
    EXPECT_EQ(progress, (std::vector<TProgress>{
                            {pxpeStart, 40, "Reading… ü"}, {pxpeAdvance, 7, "-"}, {pxpeStop, 0, "-"}}));
    // A destroyed group hears nothing more.
    EXPECT_EQ(PXProjectGroupDestroy(group), 1);
    projects->ProgressStop("id");
    EXPECT_EQ(progress.size(), 3u);
}
