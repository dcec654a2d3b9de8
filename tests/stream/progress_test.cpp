// The observer that the progress line hangs on, and the line's text, from
// the table every form shares (tests/support/progress_table.h).
#include "stream/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "progress_table.h"
#include "stream/pidigitstring.h"
#include "stream/pigenerator.h"
#include "stream/sweep_paths.h"

using namespace stream;

namespace {

class StreamBatches : public ::testing::TestWithParam<int32_t> {};

// The text is that of a generator without an observer, and the observer
// hears of every batch: full ones of max_batch_steps unless fewer steps are
// all that the calls still to come can need, n+1 less those run, and at least
// one; the reports within a batch rise between its ends.
TEST_P(StreamBatches, AreToldOfAndLeaveTheTextAsItIs)
{
    const int32_t n = GetParam();
    step_recorder observer;
    EXPECT_EQ(pidigitstring_observed(n, step_recorder::observe, &observer), pidigitstring(n));
    int32_t done = 0;
    for (std::size_t i = 0; i < observer.batch_ends.size(); i++) {
        ASSERT_EQ(observer.batch_ends[i], done + std::min(max_batch_steps, std::max(n + 1 - done, 1))) << "batch " << i;
        done = observer.batch_ends[i];
    }
    EXPECT_GE(done, n == 0 ? 0 : n + 1);  // no cells, no steps for n = 0
    // A batch over thousands of cells reports between its blocks (sweeps).
    const std::size_t within = observer.expect_reports_rise();
    if (n >= 9000) {
        EXPECT_GT(within, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, StreamBatches, ::testing::Values(0, 1, 100, max_batch_steps, max_batch_steps + 1, 9000));

class StreamProgressLine : public ::testing::TestWithParam<progress_line_case> {};

TEST_P(StreamProgressLine, ReadsAsExpected)
{
    expect_progress_line(progress_line_text, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Texts, StreamProgressLine, ::testing::ValuesIn(progress_line_cases));

// The estimate against the time a recorded run took.
TEST(StreamProgressEstimate, HoldsForARecordedRun)
{
    expect_estimates_of_recorded_run(progress_line_text);
}

}  // namespace
