#include "buffer/spigot_digits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "departures.h"
#include "reference.h"

using pitest::exact_text;

namespace {

std::string digits_for(int32_t n)
{
    std::vector<char> buf(static_cast<std::size_t>(std::max(n, 0)) + 2, 'x');
    buffer::spigot_digits(n, buf.data());
    return buf.data();
}

// The exact text with its last digit lowered by one.
std::string one_low(int n)
{
    std::string t = exact_text(n);
    t.back() = static_cast<char>(t.back() - 1);
    return t;
}

struct Expected {
    int32_t n;
    std::string text;
};

void PrintTo(const Expected &e, std::ostream *os) { *os << "n=" << e.n; }

class BufferSpigotCounts : public ::testing::TestWithParam<Expected> {};

TEST_P(BufferSpigotCounts, GivesTheDigitText)
{
    EXPECT_EQ(digits_for(GetParam().n), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, BufferSpigotCounts,
    ::testing::Values(
        Expected{0, "0"}, Expected{-1, "0"}, Expected{-214748364, "0"},
        Expected{1, "02"},                    // three cells are too few for the 3
        Expected{2, "031"}, Expected{5, exact_text(5)}, Expected{10, exact_text(10)},
        Expected{6, exact_text(5)},           // the sixth step's 9 is still held
        Expected{46, exact_text(44)},         // two nines held at the end
        Expected{32, one_low(32)},            // the raising carry comes only in step 33
        Expected{33, exact_text(33)},         // step 33 yields 10 and raises the 4
        Expected{50, one_low(50)}, Expected{51, exact_text(51)},
        Expected{762, exact_text(762)}, Expected{765, exact_text(762)},
        Expected{768, exact_text(762)},       // six nines held, never written
        Expected{769, exact_text(769)}, Expected{1000, exact_text(1000)}));

// For every count up to 300: the text is "0" and the leading digits of pi,
// N+1 characters, except for the listed shorter texts and one-low last digits.
TEST(BufferSpigotDigits, MatchesPiUpTo300)
{
    const std::set<int> one_held = {6, 13, 15, 31, 39, 43, 45, 56, 59, 63, 80, 101, 123, 130,
                                    145, 170, 181, 188, 191, 194, 200, 209, 215, 248, 250,
                                    260, 285, 295};
    const std::set<int> two_held = {46, 81};
    const std::set<int> last_low = {1, 32, 50, 71, 85, 164, 167, 245, 291};
    for (int n = 0; n <= 300; n++) {
        int held = one_held.count(n) ? 1 : two_held.count(n) ? 2 : 0;
        int released = n - held;
        std::string want = last_low.count(n) ? one_low(released) : exact_text(released);
        ASSERT_EQ(digits_for(n), want) << "n=" << n;
    }
}

// Counts 0 to 2000 in slices of 50, so that the slices run in parallel: all but the
// last character are pi's digits, the last is right or one low, and at most
// a few held nines are missing; and the text departs from pi's digits where
// and as the record of bench/digits says.
class BufferSpigotRange : public ::testing::TestWithParam<int> {};

TEST_P(BufferSpigotRange, IsPiUpToTheLastDigit)
{
    for (int n = GetParam(); n < GetParam() + 50 && n <= 2000; n++) {
        std::string text = digits_for(n);
        const int size = static_cast<int>(text.size());
        ASSERT_GE(size, n + 1 - 6) << "n=" << n;
        ASSERT_LE(size, n + 1) << "n=" << n;
        int released = size - 1;
        std::string exact = exact_text(released);
        ASSERT_EQ(text.substr(0, text.size() - 1), exact.substr(0, exact.size() - 1)) << "n=" << n;
        ASSERT_TRUE(text.back() == exact.back() || text.back() + 1 == exact.back()) << "n=" << n;
        ASSERT_EQ(pitest::departure_of(text, n), pitest::recorded_departure("buffer", n))
            << "n=" << n << ": the text against " << pitest::recorded_file();
    }
}

INSTANTIATE_TEST_SUITE_P(Slices, BufferSpigotRange, ::testing::Range(0, 2001, 50));

// Nothing past index n+1 is written, and for n <= 0 only indices 0 and 1.
class BufferSpigotGuard : public ::testing::TestWithParam<int32_t> {};

TEST_P(BufferSpigotGuard, LeavesBytesPastTheTextAlone)
{
    const int32_t n = GetParam();
    const std::size_t size = static_cast<std::size_t>(std::max(n, 0)) + 2;
    std::vector<char> buf(size + 16, '\x5a');
    buffer::spigot_digits(n, buf.data());
    for (std::size_t i = size; i < buf.size(); i++)
        ASSERT_EQ(buf[i], '\x5a') << "byte " << i << " written for n=" << n;
    EXPECT_LT(std::string(buf.data()).size(), size);
}

INSTANTIATE_TEST_SUITE_P(Counts, BufferSpigotGuard, ::testing::Values(-7, 0, 1, 2, 10, 33, 46, 768, 769, 1000));

}  // namespace
