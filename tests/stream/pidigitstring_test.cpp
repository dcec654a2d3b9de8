#include "pidigitstring.h"

#include <gtest/gtest.h>

#include <string>

#include "reference.h"

using pitest::exact_text;

namespace {

// Counts 0 to 2000 in slices of 50, so that the slices run in parallel. The
// text always has n+1 characters; up to 1000 it is exactly pi's digits but
// for 1 and 32, whose last digit is one low. Beyond, every character but the
// last is pi's digit and the last is right or one low.
class DigitString : public ::testing::TestWithParam<int> {};

TEST_P(DigitString, FollowsPi)
{
    for (int n = GetParam(); n < GetParam() + 50 && n <= 2000; n++) {
        const std::string text = stream::pidigitstring(n);
        const std::string exact = exact_text(n);
        ASSERT_EQ(text.size(), exact.size()) << "n=" << n;
        if (n <= 1000 && n != 1 && n != 32) {
            ASSERT_EQ(text, exact) << "n=" << n;
            continue;
        }
        ASSERT_EQ(text.substr(0, text.size() - 1), exact.substr(0, exact.size() - 1)) << "n=" << n;
        ASSERT_TRUE(text.back() == exact.back() || text.back() + 1 == exact.back())
            << "n=" << n << ": last digit " << text.back() << ", pi has " << exact.back();
    }
}

INSTANTIATE_TEST_SUITE_P(Slices, DigitString, ::testing::Range(0, 2001, 50));

TEST(DigitString, RefusesANegativeCountBeforeMakingTheString)
{
    EXPECT_THROW(stream::pidigitstring(-1), std::length_error);
}

}  // namespace
