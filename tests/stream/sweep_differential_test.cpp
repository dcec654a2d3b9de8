// pigenerator runs batches of steps over the remainder array and keeps
// the values of steps run ahead. Here its text is compared with that of a
// plain spigot, one whole pass per step, for every count from 0 to 3000 and
// for runs of larger ones, and copies taken while steps are held are shown to
// go on alone.
#include "stream/pigenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "count_slices.h"
#include "stream/pidigitstring.h"
#include "plain_spigot.h"
#include "reference.h"
#include "same_texts.h"

namespace {

constexpr int together = pitest::counts_together;

// The plain spigot's text by the stream form's rule: the first n+1
// characters released, however many steps that takes (held nines are paid
// out, and the last digit is decided by the step that releases it).
pitest::PlainTexts plain_texts(const pitest::PlainCounts &counts)
{
    const int32_t top = *std::max_element(counts.begin(), counts.end());
    for (int32_t extra = 8;; extra *= 2) {
        const auto values = pitest::plain_step_values(counts, top + 1 + extra);
        pitest::PlainTexts text;
        bool complete = true;
        for (int a = 0; a < together; a++) {
            text[a] = pitest::release(values[a], values[a].size()).text;
            const std::size_t size = static_cast<std::size_t>(counts[a]) + 1;
            if (text[a].size() < size)
                complete = false;  // nines still held: take more steps
            else
                text[a].resize(size);
        }
        if (complete)
            return text;
    }
}

std::string plain_text(int32_t n)
{
    return plain_texts({n, n, n, n, n, n, n, n})[0];
}

void expect_same_texts(int32_t first, int32_t last)
{
    pitest::expect_same_texts(first, last, plain_texts, stream::pidigitstring);
}

// The reference is the spigot: its texts show the digit 3 missing for one
// digit, the last digit not raised for 32 and raised for 50, and the nines
// paid out at 768.
TEST(PlainGenerator, IsTheSpigot)
{
    using pitest::exact_text;
    const pitest::PlainTexts got = plain_texts({0, 1, 12, 32, 50, 768, 769, 1000});
    const pitest::PlainTexts want = {"0",            "02",           exact_text(12),  exact_text(31) + "4",
                                     exact_text(50), exact_text(768), exact_text(769), exact_text(1000)};
    EXPECT_EQ(got, want);
}

// The sanitizer build, in which this test runs about five times slower, sets
// PI_SWEEP_TEST_REDUCED: it checks every count up to 1000 and one run of
// larger counts instead of every count up to 3000 and three runs.
#ifdef PI_SWEEP_TEST_REDUCED
constexpr int32_t top_count = 1000;
const int32_t large_runs[] = {4996};
#else
constexpr int32_t top_count = 3000;
const int32_t large_runs[] = {4996, 7777, 9996};
#endif

// The counts 0 to top_count in slices of about equal cost, run in parallel.
constexpr pitest::CountSlices every_count{top_count, 24};

class GeneratorEqualsPlain : public ::testing::TestWithParam<int> {};

TEST_P(GeneratorEqualsPlain, ForEveryCountOfTheSlice)
{
    expect_same_texts(every_count.first(GetParam()), every_count.last(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(EveryCount, GeneratorEqualsPlain, ::testing::Range(0, every_count.slices),
                         [](const ::testing::TestParamInfo<int> &info) { return every_count.name(info.param); });

// Larger arrays, each count in a run of consecutive ones, so that the last
// batch and the last integer sweep meet every number of steps left.
class GeneratorEqualsPlainLarge : public ::testing::TestWithParam<int32_t> {};

TEST_P(GeneratorEqualsPlainLarge, ForEightCountsFromHere)
{
    expect_same_texts(GetParam(), GetParam() + together - 1);
}

INSTANTIATE_TEST_SUITE_P(Runs, GeneratorEqualsPlainLarge, ::testing::ValuesIn(large_runs));

// A copy taken after any number of calls carries the whole state: the
// array, the steps run ahead whose values are not taken yet, the held nines,
// the predigit and the last step's value. So it goes on with the same
// characters as the original, and an assigned copy of a generator that has
// run out has run out too. The copy runs to the end first: had the two shared
// any state, the copy's later steps would show in what the original gives
// afterwards.
struct CopyCase {
    int32_t n;
    int first, last;  // calls made before the copy: every number from first to last
};

void PrintTo(const CopyCase &c, std::ostream *os)
{
    *os << "n=" << c.n << " copied after " << c.first << " to " << c.last << " calls";
}

// The next count characters of g.
std::string take(stream::pigenerator &g, int count)
{
    std::string text;
    for (int i = 0; i < count; i++)
        text += g.nextdigit();
    return text;
}

class GeneratorCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(GeneratorCopy, GoesOnAlone)
{
    const auto [n, first, last] = GetParam();
    const std::string want = plain_text(n);
    for (int before = first; before <= last; before++) {
        const std::string rest = want.substr(static_cast<std::size_t>(before));
        const int left = static_cast<int>(rest.size());

        stream::pigenerator original(n);
        ASSERT_EQ(take(original, before), want.substr(0, static_cast<std::size_t>(before)))
            << "the first " << before << " calls";
        stream::pigenerator copy(original);
        ASSERT_EQ(take(copy, left), rest) << "the copy after " << before << " calls";
        ASSERT_EQ(take(original, left), rest) << "the original after " << before << " calls";

        stream::pigenerator assigned(0);
        assigned = original;
        EXPECT_THROW(assigned.nextdigit(), std::out_of_range);
        EXPECT_THROW(copy.nextdigit(), std::out_of_range);
        EXPECT_THROW(original.nextdigit(), std::out_of_range);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, GeneratorCopy,
    ::testing::Values(CopyCase{.n = 0, .first = 0, .last = 0},
                      CopyCase{.n = 1, .first = 0, .last = 2},
                      CopyCase{.n = 10, .first = 0, .last = 0},
                      CopyCase{.n = 12, .first = 0, .last = 13},    // the last call runs two steps
                      CopyCase{.n = 50, .first = 0, .last = 51},    // the last call raises the last digit
                      CopyCase{.n = 100, .first = 37, .last = 37},
                      CopyCase{.n = 200, .first = 0, .last = 201},
                      CopyCase{.n = 768, .first = 764, .last = 764},  // five of the six nines still held
                      CopyCase{.n = 769, .first = 740, .last = 770},  // six nines held and paid out
                      CopyCase{.n = 4500, .first = 1, .last = 1}));   // more steps than one batch runs ahead

}  // namespace
