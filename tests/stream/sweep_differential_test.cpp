// pigenerator runs batches of steps over the remainder array and keeps
// the values of steps run ahead. Here its text is compared with that of a
// plain spigot, one whole pass per step, for every count from 0 to 3000 and
// for runs of larger ones (the differential suite, differential_suite.h), and
// copies taken while steps are held are shown to go on alone.
#include "stream/pigenerator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>

#include "differential_suite.h"
#include "stream/pidigitstring.h"
#include "stream/sweep_paths.h"

namespace {

// The stream form's text: the first n+1 characters released, however many
// steps that takes. The last run takes from a few steps less than a full
// batch to a few more than one: the second batch runs on the array the first
// left, after the steps it ran ahead. The sanitizer build, in which this test
// runs about five times slower, sets PI_SWEEP_TEST_REDUCED: it checks every
// count up to 1000 and one run of larger counts instead of every count up to
// 3000 and four runs.
const pitest::differential_form form = {
    .rule = pitest::end_rule::held_nines_paid_out,
    .text = stream::pidigitstring,
#ifdef PI_SWEEP_TEST_REDUCED
    .top_count = 1000,
    .runs = {4996},
#else
    .top_count = 3000,
    .runs = {4996, 7777, 9996, stream::max_batch_steps - 4},
#endif
};

INSTANTIATE_TEST_SUITE_P(Stream, EqualsPlain, ::testing::ValuesIn(pitest::every_count(form)),
                         pitest::count_range_name);
INSTANTIATE_TEST_SUITE_P(Stream, EqualsPlainLarge, ::testing::ValuesIn(pitest::large_runs(form)),
                         pitest::count_range_name);
INSTANTIATE_TEST_SUITE_P(Stream, PlainReference, ::testing::Values(form.rule), pitest::end_rule_name);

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

class StreamGeneratorCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(StreamGeneratorCopy, GoesOnAlone)
{
    const auto [n, first, last] = GetParam();
    const std::string want = pitest::plain_text(form.rule, n);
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
    Table, StreamGeneratorCopy,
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
