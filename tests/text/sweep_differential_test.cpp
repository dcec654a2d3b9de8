// pidigits runs batches of steps over the remainder array. Here its
// digit text is compared with that of the plain spigot, one whole pass per
// step, for every count from 0 to 3000 and for runs of larger counts.
#include "text/pidigits.h"

#include <gtest/gtest.h>

#include <string>

#include "count_slices.h"
#include "plain_spigot.h"
#include "reference.h"
#include "same_texts.h"
#include "text_strings.h"

namespace {

constexpr int together = pitest::counts_together;

// The plain spigot's digit text by the text form's rule: n steps, then what
// is still held, the predigit as it is and the nines as 9s.
pitest::PlainTexts plain_texts(const pitest::PlainCounts &counts)
{
    const auto released = pitest::release_after_n_steps(counts);
    pitest::PlainTexts text;
    for (int a = 0; a < together; a++) {
        text[a] = released[a].text + static_cast<char>('0' + released[a].predigit);
        text[a].append(static_cast<std::size_t>(released[a].nines), '9');
    }
    return text;
}

// The lengths are compared too: a position pidigits left unwritten holds a
// NUL, which no digit text has.
void expect_same_texts(int32_t first, int32_t last)
{
    pitest::expect_same_texts(first, last, plain_texts, [](int32_t n) { return narrow(text::pidigits(n)); });
}

// The reference is the spigot of the text programs: the held nines written as
// 9s at the end, the uncorrected last digit and the corrected one of the next
// count.
TEST(PlainSpigot, GivesTheDigitText)
{
    using pitest::exact_text;
    std::string low32 = exact_text(32);
    low32.back() = static_cast<char>(low32.back() - 1);
    const pitest::PlainTexts want = {"0", "02", exact_text(6), low32, exact_text(33), exact_text(46), exact_text(768),
                          exact_text(1000)};
    EXPECT_EQ(plain_texts({0, 1, 6, 32, 33, 46, 768, 1000}), want);
}

// pidigits is one source for both text widths: the 16-bit build checks every
// count up to 3000 and three runs of larger counts, the 8-bit build a few. The
// sanitizer build, which runs this about five times slower, sets
// PI_SWEEP_TEST_REDUCED and checks every count up to 1000 and one run.
#if PI_TEXT_WIDTH == 8
constexpr int32_t top_count = 300;
const int32_t large_runs[] = {997};
#elif defined(PI_SWEEP_TEST_REDUCED)
constexpr int32_t top_count = 1000;
const int32_t large_runs[] = {4997};
#else
constexpr int32_t top_count = 3000;
const int32_t large_runs[] = {4997, 7777, 9996};
#endif

// The counts 0 to top_count in slices of about equal cost, run in parallel.
constexpr pitest::CountSlices every_count{top_count, 24};

class PidigitsEqualsPlain : public ::testing::TestWithParam<int> {};

TEST_P(PidigitsEqualsPlain, ForEveryCountOfTheSlice)
{
    expect_same_texts(every_count.first(GetParam()), every_count.last(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(EveryCount, PidigitsEqualsPlain, ::testing::Range(0, every_count.slices),
                         [](const ::testing::TestParamInfo<int> &info) { return every_count.name(info.param); });

// Larger arrays, in runs of eight consecutive counts, so that the steps left
// over after the last whole integer sweep take every number an integer sweep
// of up to eight steps can leave.
class PidigitsEqualsPlainLarge : public ::testing::TestWithParam<int32_t> {};

TEST_P(PidigitsEqualsPlainLarge, ForEightCountsFromHere)
{
    expect_same_texts(GetParam(), GetParam() + together - 1);
}

INSTANTIATE_TEST_SUITE_P(Runs, PidigitsEqualsPlainLarge, ::testing::ValuesIn(large_runs));

}  // namespace
