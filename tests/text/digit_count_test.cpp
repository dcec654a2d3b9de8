/*
 * Checks text::parse_digit_count against a table of texts, each paired with the number it must
 * give, or with nullopt where it must be refused. The rows are plain char strings that widen
 * converts for the parser, so one table serves either text width. The output variable starts from
 * a marker value that has to survive a refusal. Builds with 16-bit text run a second test on code
 * units beyond ASCII.
 */
#include "text/digit_count.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "printable.h"
#include "text_strings.h"

namespace {

struct Conversion {
    std::string arg;
    std::optional<int32_t> value;  // nullopt: rejected
};

void PrintTo(const Conversion &c, std::ostream *os) { *os << pitest::printable(c.arg); }

class TextDigitCount : public ::testing::TestWithParam<Conversion> {};

TEST_P(TextDigitCount, AcceptsExactlyA32BitNumber)
{
    // No row expects -12345, so an accepted text whose value was not written fails as well.
    int32_t value = -12345;
    const bool accepted = text::parse_digit_count(widen(GetParam().arg), &value);
    // Has to be an ASSERT: if a text to be refused were accepted, going on would dereference an
    // empty optional below.
    ASSERT_EQ(accepted, GetParam().value.has_value());
    if (accepted)
        EXPECT_EQ(value, *GetParam().value);
    else
        EXPECT_EQ(value, -12345) << "a rejected text must leave the value alone";
}

using C = Conversion;
constexpr std::nullopt_t rejected = std::nullopt;

// 4294967306 is 2^32 + 10 and would pass for 10 if the sum wrapped. The row "1\0" gives its length
// because a string built from the bare literal would end at the NUL and be an acceptable "1".
INSTANTIATE_TEST_SUITE_P(
    Table, TextDigitCount,
    ::testing::Values(
        // decimal
        C{"10", 10}, C{"0", 0}, C{"-0", 0}, C{"+0", 0}, C{"000", 0}, C{"+10", 10}, C{"   10", 10},
        C{"-5", -5}, C{" -5", -5}, C{"0000000000000000000012", 12},
        C{"2147483647", 2147483647}, C{"-2147483648", INT32_MIN},
        C{"214748364", 214748364}, C{"2147483640", 2147483640},
        // hexadecimal, every prefix, either case of digits
        C{"$0", 0}, C{"0x0", 0}, C{"$A", 10}, C{"$a", 10}, C{"x0a", 10}, C{"X0A", 10}, C{"0x0A", 10},
        C{"0X0a", 10}, C{"$000000000A", 10}, C{"+$A", 10}, C{" -x10", -16}, C{"$7FFFFFFF", 2147483647},
        C{"$0FFFFFFF", 0x0FFFFFFF}, C{"$abcdef", 0xABCDEF},
        // hexadecimal: 32 bits read as two's complement, "-" negating modulo 2^32
        C{"$FFFFFFFF", -1}, C{"-$FFFFFFFF", 1}, C{"$80000000", INT32_MIN}, C{"-$80000000", INT32_MIN},
        C{"-$FFFFFFF6", 10}, C{"$FFFFFFF6", -10},
        // something follows the number, or is in the wrong place
        C{"10 ", rejected}, C{"1e3", rejected}, C{"10.5", rejected}, C{"10.0", rejected},
        C{"\t10", rejected}, C{"10\t", rejected}, C{"- 5", rejected}, C{"+-5", rejected},
        C{"--5", rejected}, C{"0x1G", rejected}, C{"00x5", rejected}, C{"0x$5", rejected},
        C{"$$5", rejected}, C{"5$", rejected}, C{"abc", rejected}, C{"12abc", rejected},
        C{"1 2", rejected}, C{"$ 5", rejected}, C{"\n10", rejected}, C{std::string("1\0", 2), rejected},
        // no digits
        C{"", rejected}, C{"   ", rejected}, C{"-", rejected}, C{"+", rejected}, C{"$", rejected},
        C{"x", rejected}, C{"0x", rejected}, C{"-0X", rejected}, C{" $", rejected},
        // beyond 32 bits
        C{"2147483648", rejected}, C{"-2147483649", rejected}, C{"99999999999", rejected},
        C{"4294967306", rejected}, C{"21474836470", rejected}, C{"-21474836480", rejected},
        C{"$100000000", rejected}, C{"-$100000000", rejected}, C{"$FFFFFFFF0", rejected},
        C{"$0000000100000000", rejected}));

#if PI_TEXT_WIDTH == 16
// Characters beyond ASCII whose low byte is a digit, a sign or a prefix.
TEST(TextDigitCount16, TakesNoCharacterBeyondAscii)
{
    int32_t value = -12345;
    for (const char16_t *text : {u"\uFF11\uFF10", u"1\u0130", u"\u0130", u"\u0124A", u"\u012B5",
                                 u"\u01205", u"\u2212" u"5", u"\u0131\u0130"})
        EXPECT_FALSE(text::parse_digit_count(text, &value)) << "code unit " << unsigned(text[0]);
    // One check after the loop is enough, as value is not reset between the texts.
    EXPECT_EQ(value, -12345);
}
#endif

}  // namespace
