// pidigits runs batches of steps over the remainder array. Here its
// digit text is compared with that of the plain spigot, one whole pass per
// step, for every count from 0 to 3000 and for runs of larger counts (the
// differential suite, differential_suite.h).
#include "text/pidigits.h"
#include "text/sweep_paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "differential_suite.h"
#include "text_strings.h"

namespace {

// The lengths are compared too: a position pidigits left unwritten holds a
// NUL, which no digit text has.
std::string digit_text(int32_t n)
{
    return narrow(text::pidigits(n));
}

// The text form's digit text: n steps, then what is still held, the predigit
// as it is and the nines as 9s. pidigits is one source for both text widths:
// the 16-bit build checks every count up to 3000 and four runs of larger
// counts, the last from four steps short of a full batch to three past it,
// and the 8-bit build a few. The sanitizer build, which runs this about
// five times slower, sets PI_SWEEP_TEST_REDUCED and checks every count up to
// 1000 and one run.
const pitest::differential_form form = {
    .rule = pitest::end_rule::held_nines_as_9s,
    .text = digit_text,
#if PI_TEXT_WIDTH == 8
    .top_count = 300,
    .runs = {997},
#elif defined(PI_SWEEP_TEST_REDUCED)
    .top_count = 1000,
    .runs = {4997},
#else
    .top_count = 3000,
    .runs = {4997, 7777, 9996, text::max_batch_steps - 4},
#endif
};

INSTANTIATE_TEST_SUITE_P(Text, EqualsPlain, ::testing::ValuesIn(pitest::every_count(form)), pitest::count_range_name);
INSTANTIATE_TEST_SUITE_P(Text, EqualsPlainLarge, ::testing::ValuesIn(pitest::large_runs(form)),
                         pitest::count_range_name);
INSTANTIATE_TEST_SUITE_P(Text, PlainReference, ::testing::Values(form.rule), pitest::end_rule_name);

}  // namespace
