// libFuzzer target: parse_digit_count (16-bit text) against a reference
// model that reads the number in a different way: it strips leading zeros,
// bounds the number of digits and computes in 64 bits.
//
// Input: each byte is one code unit; a byte from 0x80 up stands for
// U+FF00 + (byte - 0x80), so that code units whose low byte is a digit, a
// sign or a prefix, but which are not ASCII, turn up as well.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <string>

#include "text/digit_count.h"

namespace {

bool is_digit(char16_t c, int base)
{
    if (c >= u'0' && c <= u'9')
        return true;
    return base == 16 && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'));
}

int value_of(char16_t c)
{
    if (c <= u'9')
        return c - u'0';
    return (c | 0x20) - u'a' + 10;
}

std::optional<int32_t> reference(const std::u16string &text)
{
    std::size_t i = text.find_first_not_of(u' ');
    if (i == std::u16string::npos)
        return std::nullopt;
    bool negative = false;
    if (text[i] == u'+' || text[i] == u'-')
        negative = text[i++] == u'-';

    std::u16string rest = text.substr(i);
    int base = 10;
    if (rest.starts_with(u"0x") || rest.starts_with(u"0X")) {
        base = 16;
        rest.erase(0, 2);
    } else if (rest.starts_with(u"$") || rest.starts_with(u"x") || rest.starts_with(u"X")) {
        base = 16;
        rest.erase(0, 1);
    }
    if (rest.empty())
        return std::nullopt;
    for (char16_t c : rest)
        if (!is_digit(c, base))
            return std::nullopt;

    rest.erase(0, rest.find_first_not_of(u'0') == std::u16string::npos ? rest.size() - 1
                                                                        : rest.find_first_not_of(u'0'));
    if (rest.size() > (base == 16 ? 8u : 10u))
        return std::nullopt;
    int64_t value = 0;
    for (char16_t c : rest)
        value = value * base + value_of(c);

    if (base == 10) {
        if (negative)
            value = -value;
        if (value < INT32_MIN || value > INT32_MAX)
            return std::nullopt;
        return static_cast<int32_t>(value);
    }
    // 32 bits read as two's complement; "-" negates modulo 2^32.
    uint64_t bits = negative ? (uint64_t{1} << 32) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    bits &= 0xFFFFFFFFu;
    return bits >= 0x80000000u ? static_cast<int32_t>(static_cast<int64_t>(bits) - (int64_t{1} << 32))
                               : static_cast<int32_t>(bits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    std::u16string text;
    for (std::size_t i = 0; i < size; i++)
        text += data[i] < 0x80 ? char16_t(data[i]) : char16_t(0xFF00 + (data[i] - 0x80));

    const int32_t untouched = 0x5A5A5A5A;
    int32_t value = untouched;
    const bool accepted = text::parse_digit_count(text, &value);
    const std::optional<int32_t> expected = reference(text);
    if (accepted != expected.has_value() || (accepted && value != *expected) ||
        (!accepted && value != untouched)) {
        std::fprintf(stderr, "accepted=%d value=%ld, reference accepted=%d value=%ld\n", accepted,
                     static_cast<long>(value), expected.has_value(),
                     static_cast<long>(expected.value_or(0)));
        std::abort();
    }
    return 0;
}
