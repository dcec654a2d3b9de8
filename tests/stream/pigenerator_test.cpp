#include "stream/pigenerator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "reference.h"

using pitest::exact_text;

namespace {

// The next count characters of g.
std::string take(stream::pigenerator &g, int count)
{
    std::string text;
    for (int i = 0; i < count; i++)
        text += g.nextdigit();
    return text;
}

std::string drain(int32_t n)
{
    stream::pigenerator g(n);
    return take(g, n + 1);
}

struct Expected {
    int32_t n;
    std::string text;
};

void PrintTo(const Expected &e, std::ostream *os) { *os << "n=" << e.n; }

class StreamGeneratorCounts : public ::testing::TestWithParam<Expected> {};

TEST_P(StreamGeneratorCounts, YieldsTheDigitText)
{
    EXPECT_EQ(drain(GetParam().n), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, StreamGeneratorCounts,
    ::testing::Values(
        Expected{0, "0"},
        Expected{1, "02"},                     // three cells are too few for the 3
        Expected{2, "031"}, Expected{10, exact_text(10)},
        Expected{12, exact_text(12)},          // the last call runs two steps
        Expected{32, exact_text(31) + "4"},    // pi's 32nd digit is 5
        Expected{50, exact_text(50)},          // the 51st step raises the last digit to 1
        Expected{762, exact_text(762)}, Expected{763, exact_text(763)},
        Expected{764, exact_text(764)}, Expected{765, exact_text(765)},
        Expected{766, exact_text(766)}, Expected{767, exact_text(767)},
        Expected{768, exact_text(768)},        // ends in the six nines, paid out one per call
        Expected{769, exact_text(769)}));

// Every count up to 1000 but 1 and 32 yields exactly pi's leading digits; in
// slices of 50 so that they run in parallel.
class StreamGeneratorRange : public ::testing::TestWithParam<int> {};

TEST_P(StreamGeneratorRange, IsExactlyPi)
{
    for (int32_t n = GetParam(); n < GetParam() + 50 && n <= 1000; n++) {
        if (n != 1 && n != 32) {
            ASSERT_EQ(drain(n), exact_text(n)) << "n=" << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Slices, StreamGeneratorRange, ::testing::Range(0, 1001, 50));

// Calls beyond the first n+1 fail, and keep failing.
class StreamGeneratorGuard : public ::testing::TestWithParam<int32_t> {};

TEST_P(StreamGeneratorGuard, RefusesTooManyCalls)
{
    const int32_t n = GetParam();
    stream::pigenerator g(n);
    take(g, n + 1);
    for (int i = 0; i < 2; i++) {
        try {
            g.nextdigit();
            FAIL() << "call " << n + 2 + i << " returned a digit";
        } catch (const std::out_of_range &e) {
            EXPECT_STREQ(e.what(), "Too many calls to nextdigit()");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, StreamGeneratorGuard, ::testing::Values(0, 1, 12, 768));

// Counts that would give no array, a wrapped one, or overflowing cells are
// refused: a negative count does not always make 10*N/3 negative in 32 bits.
class StreamGeneratorRefusal : public ::testing::TestWithParam<int32_t> {};

TEST_P(StreamGeneratorRefusal, ThrowsLengthError)
{
    EXPECT_THROW(stream::pigenerator{GetParam()}, std::length_error);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, StreamGeneratorRefusal,
    ::testing::Values(-1, -7,
                      -429496729,                             // 10*N wraps to 6: L would be 2
                      std::numeric_limits<int32_t>::min(),    // 10*N wraps to 0: L would be 0
                      stream::max_digit_count + 1,
                      214748365,                              // 10*N wraps negative
                      std::numeric_limits<int32_t>::max()));

}  // namespace
