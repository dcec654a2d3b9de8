/*
 * Turns text into a bounded count in one pass, judging sign and size after the loop.
 */
#include "stream/digit_count.h"

#include <cctype>

#include "stream/pigenerator.h"

namespace stream {

std::optional<int32_t> parse_digit_count(const char *arg)
{
    // A plain negative char would be undefined behaviour in isspace and isdigit.
    const unsigned char *s = reinterpret_cast<const unsigned char *>(arg);
    while (std::isspace(*s))
        s++;
    bool negative = *s == '-';
    if (*s == '+' || *s == '-')
        s++;

    int32_t value = 0;
    bool too_large = false;
    for (; std::isdigit(*s); s++) {
        // After 1695381, digit 8 still fits; 9 sets too_large.
        int32_t digit = *s - '0';
        // value*10 + digit <= max_digit_count, tested without the product.
        if (too_large || value > (max_digit_count - digit) / 10)
            too_large = true;
        else
            value = value * 10 + digit;
    }
    // So "-0" gives 0, "-5" nullopt.
    if (too_large || (negative && value != 0))
        return std::nullopt;
    return value;
}

}  // namespace stream
