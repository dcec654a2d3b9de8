// The observer that the progress line hangs on, and the line's text.
#include "progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "pidigits.h"
#include "run_time_error.h"
#include "sweep_paths.h"

using namespace text;

namespace {

// The observer asks, batch after batch, for the lengths in asked (cycled),
// and records the steps done that it is told.
struct Observer {
    std::vector<int32_t> asked;
    std::vector<int32_t> told;

    static int32_t next(void *context, int32_t steps_done)
    {
        Observer *self = static_cast<Observer *>(context);
        self->told.push_back(steps_done);
        return self->asked[(self->told.size() - 1) % self->asked.size()];
    }
};

struct Lengths {
    const char *name;
    int32_t n;
    std::vector<int32_t> asked;
};

void PrintTo(const Lengths &l, std::ostream *os) { *os << l.name << " n=" << l.n; }

class BatchLengths : public ::testing::TestWithParam<Lengths> {};

// Whatever lengths the observer asks for, the text is that of full batches,
// the observer hears of every batch, and each batch runs what was asked,
// clamped to 1..max_batch_steps, or the steps left.
TEST_P(BatchLengths, LeaveTheTextAsItIs)
{
    const int32_t n = GetParam().n;
    Observer observer{GetParam().asked, {}};
    EXPECT_TRUE(pidigits_observed(n, Observer::next, &observer) == pidigits(n));

    int32_t done = 0;
    int32_t limit = max_batch_steps;
    for (std::size_t i = 0; i < observer.told.size(); i++) {
        ASSERT_EQ(observer.told[i], done + std::min(limit, n - done)) << "batch " << i;
        done = observer.told[i];
        limit = std::clamp(observer.asked[i % observer.asked.size()], 1, max_batch_steps);
    }
    EXPECT_EQ(done, n);
}

INSTANTIATE_TEST_SUITE_P(
    Asked, BatchLengths,
    ::testing::Values(Lengths{"full", 9000, {max_batch_steps}}, Lengths{"one step", 3000, {1}},
                      Lengths{"odd lengths", 9000, {7, 1000, 333}}, Lengths{"none", 2000, {0}},
                      Lengths{"negative", 2000, {-5}}, Lengths{"too many", 9000, {max_batch_steps + 1, 3}},
                      Lengths{"one batch", 100, {1}}, Lengths{"no steps", 0, {1}}));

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
    EXPECT_EXIT(
        {
            call_before_run_time_error_stop(say_erased);
            run_time_error_stop(run_time_error{range_error, 0x1234});
        },
        ::testing::ExitedWithCode(range_error), "^erased$");
}
#endif

}  // namespace
