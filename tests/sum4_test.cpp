/*
 * Checks sum4 against a table of four terms and their expected sum, each row run as a test of its
 * own, covering plain, cancelling and wrapping sums.
 */
#include "sum4.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{

// Rows fill this by position and the test unpacks it in the same order, so moving a field would
// silently mix up values.
struct sum_case {
    std::int32_t a, b, c, d;
    std::int32_t sum;
};

constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();

class sum4_table : public testing::TestWithParam<sum_case>
{
};

TEST_P(sum4_table, adds_with_wrap_around)
{
    auto const [a, b, c, d, sum] = GetParam();
    EXPECT_EQ(sum4(a, b, c, d), sum);
}

// With four times min the running sum goes 0, min, 0, as each pair adds up to -2^32.
INSTANTIATE_TEST_SUITE_P(cases, sum4_table,
                         testing::Values(sum_case{1, 22, 333, 4444, 4800}, // the program's own
                                         sum_case{0, 0, 0, 0, 0}, sum_case{-1, 1, -2, 2, 0},
                                         sum_case{max, 1, 0, 0, min}, sum_case{min, -1, 0, 0, max},
                                         // wraps up at the second term, back down at the fourth
                                         sum_case{max, 1, 5, -6, max},
                                         // wraps down twice
                                         sum_case{min, min, min, min, 0}));

} // namespace
