// The digit text of each text width, from one program linking both
// (width8.cpp and width16.cpp, each compiled with its width).
#pragma once

#include <cstdint>
#include <string>

namespace headers_test {

// text::pidigits(n) of the 8-bit library, and its character size.
std::string width8_digits(int32_t n);
std::size_t width8_char_size();

// text::pidigits(n) of the 16-bit library, and its character size.
std::u16string width16_digits(int32_t n);
std::size_t width16_char_size();

}  // namespace headers_test
