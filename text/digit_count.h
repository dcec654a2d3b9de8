// The strict conversion of the digit-count parameter.
#pragma once

#include <cstdint>

#include "text/text_char.h"

namespace text {
inline namespace PI_TEXT_WIDTH_NAMESPACE {

// Accepts text only when it is exactly a 32-bit number: blanks (character 32
// only), at most one sign directly before the number, then either decimal
// digits (value within -2147483648..2147483647, leading zeros allowed) or a
// hexadecimal prefix ("$", "x", "X", "0x", "0X") and hexadecimal digits
// (below 2^32, read as two's complement, "-" negating modulo 2^32). Nothing
// may follow. On success stores the value in *value and returns true; on
// failure leaves *value alone.
bool parse_digit_count(text_view text, int32_t *value);

}  // namespace PI_TEXT_WIDTH_NAMESPACE
}  // namespace text
