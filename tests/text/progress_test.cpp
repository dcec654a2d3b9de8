// The observer that the progress line hangs on, and the line's text.
#include "text/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "text/pidigits.h"
#include "text/run_time_error.h"
#include "text/sweep_paths.h"

using namespace text;

namespace {

// Records the steps done that it is told of, batch after batch.
struct Observer {
    std::vector<int32_t> told;

    static void told_of(void *context, int32_t steps_done)
    {
        static_cast<Observer *>(context)->told.push_back(steps_done);
    }
};

class Batches : public ::testing::TestWithParam<int32_t> {};

// The text is that of a run without an observer, and the observer hears of
// every batch: full ones of max_batch_steps, the last one shorter.
TEST_P(Batches, AreToldOfAndLeaveTheTextAsItIs)
{
    const int32_t n = GetParam();
    Observer observer;
    EXPECT_TRUE(pidigits_observed(n, Observer::told_of, &observer) == pidigits(n));
    std::vector<int32_t> expected;
    for (int32_t done = 0; done < n;) {
        done += std::min(max_batch_steps, n - done);
        expected.push_back(done);
    }
    EXPECT_EQ(observer.told, expected);
}

INSTANTIATE_TEST_SUITE_P(Counts, Batches, ::testing::Values(0, 1, 100, max_batch_steps, max_batch_steps + 1, 9000));

struct Line {
    int32_t done;
    int32_t total;
    double elapsed;
    std::string text;
};

void PrintTo(const Line &l, std::ostream *os) { *os << l.done << " of " << l.total << " after " << l.elapsed; }

class ProgressLine : public ::testing::TestWithParam<Line> {};

TEST_P(ProgressLine, ReadsAsExpected)
{
    char out[max_progress_line + 1];
    const int length = format_progress_line(out, GetParam().done, GetParam().total, GetParam().elapsed);
    ASSERT_LE(length, max_progress_line);
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(length)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ProgressLine,
    ::testing::Values(
        Line{12288, 80000, 3.4, "pi: 12,288 of 80,000 steps, 0:03 elapsed, about 0:19 left"},
        Line{999, 1000, 59.5, "pi: 999 of 1,000 steps, 1:00 elapsed, about 0:00 left"},  // rounded up to the minute
        Line{1000000, 16953818, 3725, "pi: 1,000,000 of 16,953,818 steps, 1:02:05 elapsed, about 16:30:28 left"},
        Line{2, 3, 7199.6, "pi: 2 of 3 steps, 2:00:00 elapsed, about 1:00:00 left"},
        Line{5000, 4000, 10, "pi: 4,000 of 4,000 steps, 0:10 elapsed, about 0:00 left"},  // the steps past the count
        Line{0, 100, 1.2, "pi: 0 of 100 steps, 0:01 elapsed"},                            // no estimate yet
        // Times beyond any run are held at a billion seconds, the longest line.
        Line{1, 16953818, 1e300,
             "pi: 1 of 16,953,818 steps, 277777:46:40 elapsed, about 277777:46:40 left"},
        Line{16953817, 16953818, 1e9,
             "pi: 16,953,817 of 16,953,818 steps, 277777:46:40 elapsed, about 0:59 left"}));

#ifndef _WIN32
void say_erased()
{
    std::fputs("erased", stderr);
}

// The progress line is erased through this call before the stop's message.
TEST(RunTimeErrorStop, CallsWhatIsSetBeforeIt)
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
