// The observer that the progress line hangs on, and the line's text, from
// the table every form shares (tests/support/progress_table.h).
#include "buffer/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "buffer/spigot_digits.h"
#include "buffer/sweep_paths.h"
#include "progress_table.h"

using namespace buffer;

namespace {

std::string digits_for(int32_t n)
{
    std::vector<char> buf(static_cast<std::size_t>(std::max(n, 0)) + 2, 'x');
    spigot_digits(n, buf.data());
    return buf.data();
}

std::string observed_digits(int32_t n, step_observer observe, void *context)
{
    std::vector<char> buf(static_cast<std::size_t>(std::max(n, 0)) + 2, 'x');
    spigot_digits_observed(n, buf.data(), observe, context);
    return buf.data();
}

class BufferBatches : public ::testing::TestWithParam<int32_t> {};

// The text is that of a run without an observer, and the observer hears of
// every batch: full ones of max_batch_steps, the last one shorter; the
// reports within a batch rise between its ends.
TEST_P(BufferBatches, AreToldOfAndLeaveTheTextAsItIs)
{
    const int32_t n = GetParam();
    const int32_t steps = std::max(n, 0);
    expect_batches_told(n, observed_digits, digits_for, {max_batch_steps, steps, steps, false});
}

INSTANTIATE_TEST_SUITE_P(Counts, BufferBatches, ::testing::Values(0, 1, 100, max_batch_steps, max_batch_steps + 1, 9000, -7));

class BufferProgressLine : public ::testing::TestWithParam<progress_line_case> {};

TEST_P(BufferProgressLine, ReadsAsExpected)
{
    expect_progress_line(progress_line_text, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Texts, BufferProgressLine, ::testing::ValuesIn(progress_line_cases));

// The estimate against the time a recorded run took.
TEST(BufferProgressEstimate, HoldsForARecordedRun)
{
    expect_estimates_of_recorded_run(progress_line_text);
}

}  // namespace
