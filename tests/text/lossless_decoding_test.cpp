// Parameters decoded from the locale and encoded back are the bytes given,
// in every locale, whether or not the locale can decode them.
#include "text/encoding.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

class TextRoundTrip : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        if (std::setlocale(LC_ALL, GetParam()) == nullptr)
            GTEST_SKIP() << "no locale " << GetParam();
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }

    static void expect_round_trip(const std::string &bytes)
    {
        EXPECT_EQ(text::encode_for_locale(text::decode_from_locale(bytes.c_str())), bytes);
    }
};

TEST_P(TextRoundTrip, KeepsEveryByte)
{
    for (int b = 1; b < 256; b++) {
        const char c = static_cast<char>(b);
        expect_round_trip(std::string(1, c));
        expect_round_trip(std::string("a") + c + "b");
    }
}

TEST_P(TextRoundTrip, KeepsCharactersAndBrokenSequences)
{
    for (const char *bytes : {"\xC3\xA9.txt", "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80",
                              "\xCF", "\xE6\x97", "\xC0\x80",  // cut off, and an overlong NUL
                              "\xED\xA0\x80\xED\xB0\x80",      // an encoded surrogate pair
                              "\xF4\x90\x80\x80",              // beyond U+10FFFF
                              "\xEF\xBF\xBD\xFF"})             // U+FFFD itself, then a bad byte
        expect_round_trip(bytes);
}

INSTANTIATE_TEST_SUITE_P(Locales, TextRoundTrip, ::testing::Values("C", "POSIX", "C.UTF-8"),
                         [](const auto &info) {
                             std::string name = info.param;
                             for (char &c : name)
                                 if (c == '.' || c == '-')
                                     c = '_';
                             return name;
                         });

}  // namespace
