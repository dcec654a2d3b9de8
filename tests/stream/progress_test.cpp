// The observer that the progress line hangs on, and the line's text, from
// the table every form shares (tests/support/progress_table.h).
#include "stream/progress.h"

#include <gtest/gtest.h>

#include <string>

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
    // No cells, no steps for n = 0.
    expect_batches_told(n, pidigitstring_observed, pidigitstring, {max_batch_steps, n + 1, n == 0 ? 0 : n + 1, true});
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
