// The observer that the progress line hangs on, and the line's text.
#include "buffer/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "buffer/spigot_digits.h"
#include "buffer/sweep_paths.h"

using namespace buffer;

namespace {

std::string digits_for(int32_t n)
{
    std::vector<char> buf(static_cast<std::size_t>(std::max(n, 0)) + 2, 'x');
    spigot_digits(n, buf.data());
    return buf.data();
}

// Records the steps done that it is told of, batch after batch.
struct Observer {
    std::vector<int32_t> told;

    static void told_of(void *context, int32_t steps_done)
    {
        static_cast<Observer *>(context)->told.push_back(steps_done);
    }
};

class BufferBatches : public ::testing::TestWithParam<int32_t> {};

// The text is that of a run without an observer, and the observer hears of
// every batch: full ones of max_batch_steps, the last one shorter.
TEST_P(BufferBatches, AreToldOfAndLeaveTheTextAsItIs)
{
    const int32_t n = GetParam();
    Observer observer;
    std::vector<char> buf(static_cast<std::size_t>(std::max(n, 0)) + 2, 'x');
    spigot_digits_observed(n, buf.data(), Observer::told_of, &observer);
    EXPECT_EQ(std::string(buf.data()), digits_for(n));
    std::vector<int32_t> expected;
    for (int32_t done = 0; done < n;) {
        done += std::min(max_batch_steps, n - done);
        expected.push_back(done);
    }
    EXPECT_EQ(observer.told, expected);
}

INSTANTIATE_TEST_SUITE_P(Counts, BufferBatches, ::testing::Values(0, 1, 100, max_batch_steps, max_batch_steps + 1, 9000, -7));

struct Line {
    int32_t done;
    int32_t total;
    double elapsed;
    std::string text;
};

void PrintTo(const Line &l, std::ostream *os) { *os << l.done << " of " << l.total << " after " << l.elapsed; }

class BufferProgressLine : public ::testing::TestWithParam<Line> {};

TEST_P(BufferProgressLine, ReadsAsExpected)
{
    char out[max_progress_line + 1];
    const int length = format_progress_line(out, GetParam().done, GetParam().total, GetParam().elapsed);
    ASSERT_LE(length, max_progress_line);
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(length)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BufferProgressLine,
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

}  // namespace
