// The bookkeeping behind the progress display: nesting, steps, and the figures from the time.
#include "ProgressOperations.h"
#include "LanguageKeys.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// The clock is a lambda over FNowMs, so a test moves time by adding to it. It starts at 1000 ms.
struct ProgressOperations : ::testing::Test {
    int64_t FNowMs = 1000;
    TProgressOperations FOperations{[this] { return FNowMs; }};
};

// A second start of a running operation nests in the same entry; the first stop ends it, and
// later calls for it change nothing.
TEST_F(ProgressOperations, RepeatedStartNestsAndTheFirstStopEnds) {
    // "event" runs alongside, so Running holds two entries while "write" is nested.
    FOperations.Start("event", "Downloading...", 6);
    EXPECT_EQ(FOperations.Start("write", "Writing configuration...", 3).Nesting, 1);
    // The nested Start returns the same entry with Nesting 2 and takes the new text and maximum.
    const TOperationProgress& again = FOperations.Start("write", "Writing again", 5);
    EXPECT_EQ(again.Nesting, 2);
    EXPECT_EQ(again.Text, "Writing again");
    EXPECT_EQ(again.Maximum, 5);
    ASSERT_EQ(FOperations.Running().size(), 2u);
    // Only the first Stop succeeds. After it, Stop returns false and Advance returns null for the
    // ended key.
    EXPECT_TRUE(FOperations.Stop("write"));
    EXPECT_EQ(FOperations.Find("write"), nullptr);
    EXPECT_FALSE(FOperations.Stop("write"));
    EXPECT_EQ(FOperations.Advance("write", 0), nullptr);
    EXPECT_FALSE(FOperations.Stop("unknown"));
    ASSERT_EQ(FOperations.Running().size(), 1u);
    EXPECT_EQ(FOperations.Running()[0].Operation, "event");
}

// Given 0 moves one step. A positive value sets the position, capped at the maximum (99 gives 6),
// and a negative one gives 0. Done never drops: after 5 it becomes 6 when the position falls to 1,
// and it stays at the maximum.
TEST_F(ProgressOperations, AdvanceSetsThePositionAndZeroMovesOneStep) {
    FOperations.Start("event", "Downloading...", 6);
    const struct {
        int Given, Position, Done;
    } steps[] = {{0, 1, 1}, {0, 2, 2}, {5, 5, 5}, {1, 1, 6}, {99, 6, 6}, {-3, 0, 6}};
    for (const auto& step : steps) {
        const TOperationProgress* p = FOperations.Advance("event", step.Given);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Position, step.Position) << step.Given;
        EXPECT_EQ(p->Done, step.Done) << step.Given;
    }
}

// With 1 step in 2 s the rate is 0.5 steps/s, so the 9 steps left take 18 s. After 2.1 s in all,
// 10 steps give 10 / 2.1 ≈ 4.76, shown as 4.8. At position 9 the last step needs about 0.23 s,
// reported as 0.
TEST_F(ProgressOperations, RateAndTimeLeftFollowTheStepsInTheTimeTaken) {
    const TLanguageTexts english;
    const QLocale locale;
    FOperations.Start("event", "Downloading...", 10);
    // Before time has passed the detail has no rate and no time left.
    EXPECT_EQ(ProgressDetail(*FOperations.Find("event"), english), "0 of 10 done");
    FNowMs += 2000;
    const TOperationProgress* p = FOperations.Advance("event", 0);
    EXPECT_DOUBLE_EQ(p->Rate, 0.5);
    EXPECT_EQ(p->SecondsLeft, 18);
    EXPECT_EQ(ProgressDetail(*p, english),
              QStringLiteral("1 of 10 done, %1/s, about 0:18 left").arg(locale.toString(0.5, 'f', 1)));
    FNowMs += 100;
    p = FOperations.Advance("event", 9);
    EXPECT_EQ(p->SecondsLeft, 0);
    p = FOperations.Advance("event", 10);
    EXPECT_EQ(ProgressDetail(*p, english),
              QStringLiteral("10 of 10 done, %1/s").arg(locale.toString(4.8, 'f', 1)))
        << "nothing is left at the end";
}

} // namespace
