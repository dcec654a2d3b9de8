// Conversion of the digit-count argument of the buffer programs.
#pragma once

#include <cstdint>

namespace buffer {

// The largest count for which the spigot's 32-bit arithmetic is exact.
constexpr int32_t max_digit_count = 16953818;

// Reads arg as atoi does (leading white space, one optional sign, the decimal
// digits up to the first other character; no digits gives 0), without
// overflow. Returns false when the value lies outside 0..max_digit_count.
bool parse_digit_count(const char *arg, int32_t *count);

}  // namespace buffer
