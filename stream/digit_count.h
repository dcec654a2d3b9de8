// Conversion of the digit-count argument of the stream programs.
#pragma once

#include <cstdint>
#include <optional>

namespace stream {

// The count in arg, read as atoi reads it: leading white space, an optional
// sign, then decimal digits up to the first other character; no digits at
// all count as 0. Gives nullopt when that value lies outside
// 0..max_digit_count, however many digits it has: nothing overflows.
std::optional<int32_t> parse_digit_count(const char *arg);

}  // namespace stream
