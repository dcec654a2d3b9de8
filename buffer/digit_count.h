// Conversion of the digit-count argument of the buffer programs.
#pragma once

#include <cstdint>

#include "buffer/sweep_paths.h"  // max_digit_count

namespace buffer {

// Reads arg as atoi does (leading white space, one optional sign, the decimal
// digits up to the first other character; no digits gives 0), without
// overflow. Returns false when the value lies outside 0..max_digit_count.
bool parse_digit_count(const char *arg, int32_t *count);

}  // namespace buffer
