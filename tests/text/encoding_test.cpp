// The locale conversions of the 16-bit builds, under a UTF-8 locale.
#include "text/encoding.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

class Utf8Locale : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr)
            GTEST_SKIP() << "no C.UTF-8 locale";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

// The lone surrogate that keeps a byte no character of the locale starts.
constexpr char16_t escaped(unsigned char byte) { return char16_t(0xDC00 + byte); }

struct Decoding {
    std::string bytes;
    std::u16string text;
};

class TextDecode : public Utf8Locale, public ::testing::WithParamInterface<Decoding> {};

TEST_P(TextDecode, GivesUtf16)
{
    EXPECT_EQ(text::decode_from_locale(GetParam().bytes.c_str()), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextDecode,
    ::testing::Values(
        Decoding{"10", u"10"}, Decoding{"", u""},
        Decoding{"\xCF\x80", u"\u03C0"},
        Decoding{"a\xF0\x9F\x98\x80z", u"a\U0001F600z"},  // beyond 16 bits: a surrogate pair
        // bytes that decode to nothing are kept as U+DC00 + byte
        Decoding{"1\xFF" "2", {u'1', escaped(0xFF), u'2'}},                // no UTF-8 at all
        Decoding{"1\xCF", {u'1', escaped(0xCF)}},                           // cut off at the end
        Decoding{"\xED\xA0\x80", {escaped(0xED), escaped(0xA0), escaped(0x80)}}));  // an encoded surrogate

struct Encoding {
    std::u16string text;
    std::string bytes;
};

class TextEncode : public Utf8Locale, public ::testing::WithParamInterface<Encoding> {};

TEST_P(TextEncode, GivesTheLocalesBytes)
{
    EXPECT_EQ(text::encode_for_locale(GetParam().text), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextEncode,
    ::testing::Values(
        Encoding{u"0314\r\n", "0314\r\n"}, Encoding{u"\u03C0", "\xCF\x80"},
        Encoding{u"a\U0001F600z", "a\xF0\x9F\x98\x80z"},
        Encoding{std::u16string(u"1") + char16_t(0xD83D) + u"2", "1?2"},  // a lone high surrogate
        Encoding{std::u16string(1, char16_t(0xDE00)), "?"}));             // a lone low surrogate

TEST(TextEncodeAscii, KeepsOnlyAsciiWhereTheLocaleHasNoMore)
{
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(text::encode_for_locale(u"Invalid # digits: 10\u00E9\u03C0"), "Invalid # digits: 10??");
}

}  // namespace
