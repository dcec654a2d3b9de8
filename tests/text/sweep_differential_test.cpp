// pidigits runs several steps in one sweep over the remainder array. Here its
// digit text is compared with that of the plain spigot, one whole pass per
// step, for every count from 0 to 3000 and for runs of larger counts.
#include "pidigits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "count_slices.h"
#include "reference.h"
#include "text_strings.h"

namespace {

// Counts the plain spigot computes side by side.
constexpr int side_by_side = 8;
using counts_t = std::array<int32_t, side_by_side>;
using texts_t = std::array<std::string, side_by_side>;

// The plain spigot's digit text for each of the counts. Each count has its
// own remainder array and runs its own steps, one pass from the top cell down
// each; the passes share one loop, so that the divisions of different counts
// overlap instead of each waiting for the one before. All arrays are as tall
// as the tallest: above a count's own cells they hold 0 and pass no carry,
// which changes nothing. Every count runs as many steps as the largest and
// ignores those past its own.
texts_t plain_texts(const counts_t &counts)
{
    const int32_t steps = *std::max_element(counts.begin(), counts.end());
    const int32_t height = 10 * steps / 3;
    // term[i][a]: cell i (multiplier i+1, divisor 2i+1) of the array of counts[a].
    std::vector<std::array<int32_t, side_by_side>> term(static_cast<std::size_t>(height));
    for (int32_t i = 0; i < height; i++)
        for (int a = 0; a < side_by_side; a++)
            term[static_cast<std::size_t>(i)][a] = i < 10 * counts[a] / 3 ? 2 : 0;

    texts_t text;
    std::array<int32_t, side_by_side> predigit{}, nines{};
    for (int32_t t = 0; t < steps; t++) {
        std::array<int32_t, side_by_side> carry{};
        for (int32_t i = height - 1; i >= 0; i--) {
            std::array<int32_t, side_by_side> &row = term[static_cast<std::size_t>(i)];
            for (int a = 0; a < side_by_side; a++) {
                const int32_t x = 10 * row[a] + carry[a] * (i + 1);
                row[a] = x % (2 * i + 1);
                carry[a] = x / (2 * i + 1);
            }
        }
        for (int a = 0; a < side_by_side; a++) {
            if (height > 0)
                term[0][a] = carry[a] % 10;
            const int32_t q = carry[a] / 10;
            if (t >= counts[a])
                continue;
            if (q == 9) {
                nines[a]++;
                continue;
            }
            text[a] += static_cast<char>('0' + (q == 10 ? predigit[a] + 1 : predigit[a]));
            text[a].append(static_cast<std::size_t>(nines[a]), q == 10 ? '0' : '9');
            predigit[a] = q == 10 ? 0 : q;
            nines[a] = 0;
        }
    }
    // What is still held ends the text: the predigit as it is, the nines as 9s.
    for (int a = 0; a < side_by_side; a++) {
        text[a] += static_cast<char>('0' + predigit[a]);
        text[a].append(static_cast<std::size_t>(nines[a]), '9');
    }
    return text;
}

// Compares pidigits with the plain spigot for the counts first to last.
void expect_same_texts(int32_t first, int32_t last)
{
    for (int32_t low = first; low <= last; low += side_by_side) {
        counts_t counts;
        for (int a = 0; a < side_by_side; a++)
            counts[a] = std::min(low + a, last);
        const texts_t want = plain_texts(counts);
        for (int a = 0; a < side_by_side && low + a <= last; a++) {
            // The lengths match too: a position pidigits left unwritten holds
            // a NUL, which no digit text has.
            ASSERT_EQ(narrow(pidigits(counts[a])), want[a]) << "n=" << counts[a];
        }
    }
}

// The reference is the spigot of the text programs: the held nines written as
// 9s at the end, the uncorrected last digit and the corrected one of the next
// count.
TEST(PlainSpigot, GivesTheDigitText)
{
    using pitest::exact_text;
    std::string low32 = exact_text(32);
    low32.back() = static_cast<char>(low32.back() - 1);
    const texts_t want = {"0", "02", exact_text(6), low32, exact_text(33), exact_text(46), exact_text(768),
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
// over after the last whole sweep take every number a sweep of up to eight
// steps can leave.
class PidigitsEqualsPlainLarge : public ::testing::TestWithParam<int32_t> {};

TEST_P(PidigitsEqualsPlainLarge, ForEightCountsFromHere)
{
    expect_same_texts(GetParam(), GetParam() + side_by_side - 1);
}

INSTANTIATE_TEST_SUITE_P(Runs, PidigitsEqualsPlainLarge, ::testing::ValuesIn(large_runs));

}  // namespace
