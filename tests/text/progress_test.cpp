// The observer that the progress line hangs on, and the line's text, from
// the table every form shares (tests/support/progress_table.h).
#include "text/progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "progress_table.h"
#include "text/pidigits.h"
#include "text/run_time_error.h"
#include "text/sweep_paths.h"

using namespace text;

namespace {

class TextBatches : public ::testing::TestWithParam<int32_t> {};

// The text is that of a run without an observer, and the observer hears of
// every batch: full ones of max_batch_steps, the last one shorter; the
// reports within a batch rise between its ends.
TEST_P(TextBatches, AreToldOfAndLeaveTheTextAsItIs)
{
    const int32_t n = GetParam();
    expect_batches_told(n, pidigits_observed, pidigits, {max_batch_steps, n, n, false});
}

INSTANTIATE_TEST_SUITE_P(Counts, TextBatches, ::testing::Values(0, 1, 100, max_batch_steps, max_batch_steps + 1, 9000));

class TextProgressLine : public ::testing::TestWithParam<progress_line_case> {};

TEST_P(TextProgressLine, ReadsAsExpected)
{
    expect_progress_line(progress_line_text, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Texts, TextProgressLine, ::testing::ValuesIn(progress_line_cases));

// The estimate against the time a recorded run took.
TEST(TextProgressEstimate, HoldsForARecordedRun)
{
    expect_estimates_of_recorded_run(progress_line_text);
}

#ifndef _WIN32
void say_erased()
{
    std::fputs("erased", stderr);
}

// The progress line is erased through this call before the stop's message.
TEST(TextRunTimeErrorStop, CallsWhatIsSetBeforeIt)
{
#ifdef PI_TEST_EMULATED
    // A death test starts its child with clone(), which qemu-user does not
    // finish here: the child never runs.
    GTEST_SKIP() << "no death tests under qemu-user";
#endif
    EXPECT_EXIT(
        {
            call_before_run_time_error_stop(say_erased);
            run_time_error_stop(run_time_error{range_error, 0x1234});
        },
        ::testing::ExitedWithCode(range_error), "^erased$");
}
#endif

}  // namespace
