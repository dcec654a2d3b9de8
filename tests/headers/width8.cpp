// The 8-bit text library, called from a source compiled with PI_TEXT_WIDTH=8.
#include "both_widths.h"

#include "text/pidigits.h"

static_assert(PI_TEXT_WIDTH == 8);

namespace headers_test {

std::string width8_digits(int32_t n)
{
    return text::width8::pidigits(n);
}

std::size_t width8_char_size()
{
    return sizeof(text::text_char);
}

}  // namespace headers_test
