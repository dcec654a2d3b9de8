// One program linking both text widths: each width's pidigits runs its own
// library and both give the same digits.
#include <gtest/gtest.h>

#include <string>

#include "both_widths.h"

namespace {

class BothTextWidths : public ::testing::TestWithParam<int32_t> {};

TEST_P(BothTextWidths, GiveTheSameDigits)
{
    EXPECT_EQ(headers_test::width8_char_size(), 1u);
    EXPECT_EQ(headers_test::width16_char_size(), 2u);
    const std::string narrow = headers_test::width8_digits(GetParam());
    const std::u16string wide = headers_test::width16_digits(GetParam());
    ASSERT_EQ(narrow.size(), static_cast<std::size_t>(GetParam()) + 1);
    EXPECT_EQ(std::u16string(narrow.begin(), narrow.end()), wide);
}

// The smallest texts, nines held at 768, and an array of many blocks.
INSTANTIATE_TEST_SUITE_P(Counts, BothTextWidths, ::testing::Values(0, 1, 10, 768, 2000));

}  // namespace
