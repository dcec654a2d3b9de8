#include "text/pidigits.h"

#include <gtest/gtest.h>

#include <string>

#include "reference.h"
#include "text/run_time_error.h"
#include "text_strings.h"

using pitest::exact_text;

namespace {

std::string digits_for(int32_t n) { return narrow(text::pidigits(n)); }

// The text with its last digit lowered by one.
std::string one_low(std::string text)
{
    text.back() = static_cast<char>(text.back() - 1);
    return text;
}

struct Expected {
    int32_t n;
    std::string text;
};

void PrintTo(const Expected &e, std::ostream *os) { *os << "n=" << e.n; }

class TextPiDigits : public ::testing::TestWithParam<Expected> {};

TEST_P(TextPiDigits, GivesTheDigitText)
{
    EXPECT_EQ(digits_for(GetParam().n), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, TextPiDigits,
    ::testing::Values(
        Expected{0, "0"},
        Expected{1, "02"},                     // three cells are too few for the 3
        Expected{2, "031"}, Expected{10, exact_text(10)},
        Expected{6, exact_text(6)},            // the held nine is written as 9
        Expected{46, exact_text(46)},          // two held nines at the end
        Expected{768, exact_text(768)},        // the steps end inside the six 9s
        Expected{769, exact_text(769)},        // step 769 releases them
        Expected{32, one_low(exact_text(32))}, // the raising carry comes only in step 33
        Expected{33, exact_text(33)},          // step 33 yields 10 and raises the 4
        Expected{50, one_low(exact_text(50))}, Expected{51, exact_text(51)},
        Expected{1000, exact_text(1000)}, Expected{10000, exact_text(10000)}));

// Counts the routine refuses: run-time error 201, raised before any memory
// is sought (the largest of them would need gigabytes).
class TextPiDigitsRefused : public ::testing::TestWithParam<int32_t> {};

TEST_P(TextPiDigitsRefused, RaisesRangeError)
{
    try {
        text::pidigits(GetParam());
        FAIL() << "no run-time error for n=" << GetParam();
    } catch (const text::run_time_error &e) {
        EXPECT_EQ(e.number, 201);
        EXPECT_NE(e.address, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, TextPiDigitsRefused,
    ::testing::Values(-1, -5, -214748364, -214748365, INT32_MIN,
                      16953819,     // the cell arithmetic would overflow
                      161061274,    // 2^29 cells
                      214748365,    // 10*n leaves 32 bits: the length would wrap negative
                      429496730,    // 10*n wraps to 4: a one-cell array
                      INT32_MAX));

}  // namespace
