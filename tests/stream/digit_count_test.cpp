/*
 * Runs a table of argument strings through stream::parse_digit_count, one test per string, and
 * compares each result with the count or the refusal its row expects. The table joins atoi's
 * leniency about blanks, signs and trailing text to the range 0..16,953,818, which atoi itself
 * does not enforce.
 */
#include "stream/digit_count.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "printable.h"

namespace {

struct Conversion {
    std::string arg;
    std::optional<int32_t> count;  // nullopt: refused
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Arguments can
// hold control characters or the byte 0xb2, hence printable.
void PrintTo(const Conversion &c, std::ostream *os) { *os << pitest::printable(c.arg); }

class StreamDigitCount : public ::testing::TestWithParam<Conversion> {};

TEST_P(StreamDigitCount, ReadsLikeAtoiWithinTheExactRange)
{
    // An optional holding 0 is unequal to nullopt, so "abc" must give 0 while "-1" must give no
    // value.
    EXPECT_EQ(stream::parse_digit_count(GetParam().arg.c_str()), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StreamDigitCount,
    ::testing::Values(
        // what atoi accepts
        Conversion{"10", 10}, Conversion{"0", 0}, Conversion{"abc", 0}, Conversion{"", 0},
        Conversion{"12abc", 12}, Conversion{" \t\n\v\f\r7", 7}, Conversion{"+5", 5},
        Conversion{"-0", 0}, Conversion{"-000", 0}, Conversion{"-", 0}, Conversion{"+-5", 0},
        Conversion{"- 5", 0}, Conversion{"1 2", 1}, Conversion{"0x10", 0}, Conversion{"\xb2", 0},
        Conversion{"0000000000000000000000000012", 12},
        Conversion{"16953818", 16953818}, Conversion{"16953818999x", std::nullopt},
        Conversion{"1695381", 1695381},
        // outside 0..16,953,818, or beyond 32 bits altogether
        Conversion{"-1", std::nullopt}, Conversion{"  -5", std::nullopt},
        Conversion{"-abc", 0}, Conversion{"16953819", std::nullopt},
        Conversion{"16953820", std::nullopt}, Conversion{"99999999", std::nullopt},
        Conversion{"214748365", std::nullopt}, Conversion{"2147483647", std::nullopt},
        Conversion{"2147483648", std::nullopt},
        Conversion{"4294967306", std::nullopt},  // 10 modulo 2^32
        Conversion{"-4294967296", std::nullopt},  // 0 modulo 2^32
        Conversion{"99999999999999999999999999999999", std::nullopt}));

}  // namespace
