/*
 * Checks the output-priority rules on 12-output tables and the shape of the warning text. Each
 * case fills the leading outputs with rank and phase pairs and leaves the rest value-initialised
 * as unused. Firsts may repeat across phases in normal mode, but in sum mode the phase is ignored,
 * so they clash. A duplicate rank on one phase, a gap such as 1, 2, 4, or a second without a first
 * is rejected.
 */
#include "Priorities.h"

#include <gtest/gtest.h>

namespace {

// Entries after the given ones stay value-initialised, which the "all unused" case relies on.
std::array<TOutputPriority, 12> Outputs(std::initializer_list<TOutputPriority> First) {
    std::array<TOutputPriority, 12> outputs{};
    size_t i = 0;
    for (const auto& o : First)
        outputs[i++] = o;
    return outputs;
}

TEST(Priorities, Check) {
    struct {
        const char* Name;
        std::array<TOutputPriority, 12> Outputs;
        bool Sum;
        bool Valid;
    } const cases[] = {
        {"all unused", Outputs({}), false, true},
        {"first and second on L1", Outputs({{1, 0}, {2, 0}}), false, true},
        {"two firsts on L1", Outputs({{1, 0}, {1, 0}}), false, false},
        {"first, second, fourth", Outputs({{1, 0}, {2, 0}, {4, 0}}), false, false},
        {"second without first", Outputs({{2, 1}}), false, false},
        {"firsts on different phases", Outputs({{1, 0}, {1, 1}, {1, 2}}), false, true},
        {"firsts on different phases, sum mode", Outputs({{1, 0}, {1, 1}}), true, false},
        {"sum mode ignores phases", Outputs({{1, 2}, {2, 0}}), true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckPriorities(c.Outputs, c.Sum), c.Valid) << c.Name;
}

// Five newline characters mean six lines.
TEST(Priorities, MessageHasSixLines) {
    const QString text = PrioritiesMessage();
    EXPECT_EQ(text.count('\n'), 5);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Output priorites are not set correctly.")));
}

} // namespace
