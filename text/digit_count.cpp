#include "text/digit_count.h"

namespace text {
inline namespace PI_TEXT_WIDTH_NAMESPACE {

namespace {

// The value of c as a digit of base 10 or 16, or -1. Code units beyond ASCII
// never count, whatever their low byte.
int digit_value(text_char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

bool parse_digit_count(text_view text, int32_t *value)
{
    std::size_t i = 0;
    const std::size_t end = text.size();
    auto at = [&](std::size_t k) -> text_char { return k < end ? text[k] : text_char(0); };

    while (at(i) == ' ')
        i++;
    bool negative = false;
    if (at(i) == '+' || at(i) == '-')
        negative = text[i++] == '-';

    bool hex = false;
    if (at(i) == '$' || at(i) == 'x' || at(i) == 'X') {
        hex = true;
        i += 1;
    } else if (at(i) == '0' && (at(i + 1) == 'x' || at(i + 1) == 'X')) {
        hex = true;
        i += 2;
    }

    // A digit is taken only while the value so far is small enough for it, so
    // the unsigned value never leaves 32 bits: at most 2147483649 for decimal
    // and 4294967295 for hexadecimal.
    const uint32_t base = hex ? 16 : 10;
    const uint32_t take_limit = hex ? 0x0FFFFFFFu : 214748364u;
    uint32_t magnitude = 0;
    const std::size_t first_digit = i;
    for (; i < end; i++) {
        int d = digit_value(text[i], hex);
        if (d < 0 || magnitude > take_limit)
            return false;
        magnitude = magnitude * base + static_cast<uint32_t>(d);
    }
    if (i == first_digit)
        return false;

    if (!hex && magnitude > (negative ? 2147483648u : 2147483647u))
        return false;
    // Two's complement: the unsigned negation is the signed one, and a
    // hexadecimal value from 2^31 up reads as negative.
    const uint32_t bits = negative ? 0u - magnitude : magnitude;
    *value = static_cast<int32_t>(bits);
    return true;
}

}  // namespace PI_TEXT_WIDTH_NAMESPACE
}  // namespace text
