// The 16-bit text library, called from a source compiled with PI_TEXT_WIDTH=16.
#include "both_widths.h"

#include "text/pidigits.h"

static_assert(PI_TEXT_WIDTH == 16);

namespace headers_test {

std::u16string width16_digits(int32_t n)
{
    return text::width16::pidigits(n);
}

std::size_t width16_char_size()
{
    return sizeof(text::text_char);
}

}  // namespace headers_test
