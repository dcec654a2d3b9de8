// spigot_digits runs batches of steps over the remainder array. Here its
// text is compared with that of a plain spigot, one whole pass per step, for
// every count from 0 to 3000 and for runs of larger ones.
#include "buffer/spigot_digits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "count_slices.h"
#include "plain_spigot.h"
#include "reference.h"
#include "same_texts.h"

namespace {

constexpr int together = pitest::counts_together;

// The plain spigot's text by the buffer form's rule: n steps, then the final
// predigit; nines still held are left out.
pitest::PlainTexts plain_texts(const pitest::PlainCounts &counts)
{
    const auto released = pitest::release_after_n_steps(counts);
    pitest::PlainTexts text;
    for (int a = 0; a < together; a++)
        text[a] = released[a].text + static_cast<char>('0' + released[a].predigit);
    return text;
}

// spigot_digits' text for n, checking that no byte past index n+1 is touched.
std::string swept_text(int32_t n)
{
    const std::size_t size = static_cast<std::size_t>(n) + 2;
    std::vector<char> buf(size + 8, '\x5a');
    buffer::spigot_digits(n, buf.data());
    for (std::size_t i = size; i < buf.size(); i++)
        EXPECT_EQ(buf[i], '\x5a') << "byte " << i << " written for n=" << n;
    return buf.data();
}

void expect_same_texts(int32_t first, int32_t last)
{
    pitest::expect_same_texts(first, last, plain_texts, swept_text);
}

// The reference is the spigot: its texts show the held nines left out, the
// uncorrected last digit and the corrected one of the next count.
TEST(PlainReference, IsTheSpigot)
{
    using pitest::exact_text;
    const pitest::PlainTexts got = plain_texts({0, 1, 6, 32, 33, 768, 769, 1000});
    std::string low32 = exact_text(32);
    low32.back() = static_cast<char>(low32.back() - 1);
    const pitest::PlainTexts want = {"0",           "02",           exact_text(5),   low32,
                                     exact_text(33), exact_text(762), exact_text(769), exact_text(1000)};
    EXPECT_EQ(got, want);
}

// The sanitizer build, in which this test runs about five times slower, sets
// PI_SWEEP_TEST_REDUCED: it checks every count up to 1000 and one run of
// larger counts instead of every count up to 3000 and two runs.
#ifdef PI_SWEEP_TEST_REDUCED
constexpr int32_t top_count = 1000;
const int32_t large_runs[] = {4997};
#else
constexpr int32_t top_count = 3000;
const int32_t large_runs[] = {4997, 9996};
#endif

// The counts 0 to top_count in slices of about equal cost, run in parallel.
constexpr pitest::CountSlices every_count{top_count, 24};

class SweptEqualsPlain : public ::testing::TestWithParam<int> {};

TEST_P(SweptEqualsPlain, ForEveryCountOfTheSlice)
{
    expect_same_texts(every_count.first(GetParam()), every_count.last(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(EveryCount, SweptEqualsPlain, ::testing::Range(0, every_count.slices),
                         [](const ::testing::TestParamInfo<int> &info) { return every_count.name(info.param); });

// Larger arrays, each count in a run of consecutive ones, so that the last
// integer sweep of a batch meets every number of steps left.
class SweptEqualsPlainLarge : public ::testing::TestWithParam<int32_t> {};

TEST_P(SweptEqualsPlainLarge, ForEightCountsFromHere)
{
    expect_same_texts(GetParam(), GetParam() + together - 1);
}

INSTANTIATE_TEST_SUITE_P(Runs, SweptEqualsPlainLarge, ::testing::ValuesIn(large_runs));

}  // namespace
