/*
 * Checks a count parser against a table that pairs each argument text with the number it must
 * yield, or with no number where the parser must refuse it. The parameterized test runs once per
 * row and compares both the returned flag and the output variable.
 */
#include "buffer/digit_count.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "printable.h"

namespace {

struct Conversion {
    std::string arg;
    std::optional<int32_t> count;  // nullopt: refused
};

void PrintTo(const Conversion &c, std::ostream *os) { *os << pitest::printable(c.arg); }

class BufferDigitCount : public ::testing::TestWithParam<Conversion> {};

TEST_P(BufferDigitCount, ReadsLikeAtoiWithinTheExactRange)
{
    // The start value lies outside the accepted range, so a stray write on refusal cannot pass for
    // a valid count.
    int32_t n = -12345;
    bool accepted = buffer::parse_digit_count(GetParam().arg.c_str(), &n);
    // This must be an ASSERT: carrying on after a mismatch could dereference an empty optional
    // below. For "16953819" both sides are false, and n must still be -12345.
    ASSERT_EQ(accepted, GetParam().count.has_value());
    if (accepted)
        EXPECT_EQ(n, *GetParam().count);
    else
        EXPECT_EQ(n, -12345) << "a refused count must leave the result alone";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BufferDigitCount,
    ::testing::Values(
        // atoi's acceptance
        Conversion{"10", 10}, Conversion{"0", 0}, Conversion{"abc", 0}, Conversion{"", 0},
        Conversion{"12abc", 12}, Conversion{" \t\n\v\f\r7", 7}, Conversion{"+5", 5},
        Conversion{"-0", 0}, Conversion{"+-5", 0}, Conversion{"- 5", 0}, Conversion{"1 2", 1},
        Conversion{"0000000000000000000012", 12}, Conversion{"16953818", 16953818},
        Conversion{"-abc", 0},
        // outside 0..16,953,818, or beyond 32 bits altogether
        Conversion{"-1", std::nullopt}, Conversion{"  -5", std::nullopt},
        Conversion{"16953819", std::nullopt}, Conversion{"214748365", std::nullopt},
        Conversion{"2147483647", std::nullopt}, Conversion{"2147483648", std::nullopt},
        Conversion{"4294967306", std::nullopt},  // 10 modulo 2^32
        Conversion{"99999999999", std::nullopt}, Conversion{"-99999999999", std::nullopt},
        Conversion{"99999999999999999999999999999999", std::nullopt}));

}  // namespace
