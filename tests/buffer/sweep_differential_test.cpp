// spigot_digits runs batches of steps over the remainder array. Here its
// text is compared with that of a plain spigot, one whole pass per step, for
// every count from 0 to 3000 and for runs of larger ones (the differential
// suite, differential_suite.h).
#include "buffer/spigot_digits.h"
#include "buffer/sweep_paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "differential_suite.h"

namespace {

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

// The buffer form's text: n steps, then the final predigit; nines still held
// are left out. The last run's counts take from four steps short of a full
// batch to three past it: the second batch runs on the array the first left.
// The sanitizer build, in which this test runs about five times slower, sets
// PI_SWEEP_TEST_REDUCED: it checks every count up to 1000 and one run of
// larger counts instead of every count up to 3000 and three runs.
const pitest::differential_form form = {
    .rule = pitest::end_rule::held_nines_left_out,
    .text = swept_text,
#ifdef PI_SWEEP_TEST_REDUCED
    .top_count = 1000,
    .runs = {4997},
#else
    .top_count = 3000,
    .runs = {4997, 9996, buffer::max_batch_steps - 4},
#endif
};

INSTANTIATE_TEST_SUITE_P(Buffer, EqualsPlain, ::testing::ValuesIn(pitest::every_count(form)),
                         pitest::count_range_name);
INSTANTIATE_TEST_SUITE_P(Buffer, EqualsPlainLarge, ::testing::ValuesIn(pitest::large_runs(form)),
                         pitest::count_range_name);
INSTANTIATE_TEST_SUITE_P(Buffer, PlainReference, ::testing::Values(form.rule), pitest::end_rule_name);

}  // namespace
