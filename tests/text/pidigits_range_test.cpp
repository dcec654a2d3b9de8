// Every count from 0 to 2000, in slices that run in parallel.
#include "text/pidigits.h"

#include <gtest/gtest.h>

#include <string>

#include "departures.h"
#include "reference.h"
#include "text_strings.h"

namespace {

// The digit text read as a decimal number, less one in its last place.
std::string one_unit_less(std::string text)
{
    std::size_t i = text.size();
    while (i > 0 && text[i - 1] == '0')
        text[--i] = '9';
    if (i > 0)
        text[i - 1]--;
    return text;
}

// The text has exactly n+1 characters, all of them written, and is "0" and
// the first n digits of pi, or that number less one in its last place: what
// the uncorrected last predigit and the held nines written as 9s leave when
// the step that would raise them never runs; and it departs from pi's digits
// where and as the record of bench/digits says.
class TextPiDigitsRange : public ::testing::TestWithParam<int> {};

TEST_P(TextPiDigitsRange, IsPiOrOneUnitBelowIt)
{
    constexpr int slice = 100;
    for (int n = GetParam(); n < GetParam() + slice && n <= 2000; n++) {
        const text::counted_string digit_text = text::pidigits(n);
        ASSERT_EQ(digit_text.size(), static_cast<std::size_t>(n) + 1) << "n=" << n;
        const std::string digits = narrow(digit_text);
        const std::string exact = pitest::exact_text(n);
        ASSERT_TRUE(digits == exact || digits == one_unit_less(exact))
            << "n=" << n << "\n got: " << digits << "\n  pi: " << exact;
        ASSERT_EQ(pitest::departure_of(digits, n), pitest::recorded_departure("text", n))
            << "n=" << n << ": the text against " << pitest::recorded_file();
    }
}

INSTANTIATE_TEST_SUITE_P(Slices, TextPiDigitsRange, ::testing::Range(0, 2001, 100));

}  // namespace
