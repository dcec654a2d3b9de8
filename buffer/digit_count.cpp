#include "buffer/digit_count.h"

#include <cctype>

namespace buffer {

bool parse_digit_count(const char *arg, int32_t *count)
{
    const unsigned char *s = reinterpret_cast<const unsigned char *>(arg);
    while (std::isspace(*s))
        s++;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';

    // Stop accumulating once past the limit: the value is refused anyway,
    // and the sum can then never overflow.
    int64_t value = 0;
    for (; std::isdigit(*s); s++) {
        if (value <= max_digit_count)
            value = value * 10 + (*s - '0');
    }
    if (negative)
        value = -value;
    if (value < 0 || value > max_digit_count)
        return false;
    *count = static_cast<int32_t>(value);
    return true;
}

}  // namespace buffer
