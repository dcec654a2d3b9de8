// The character type of the text programs: parameters, messages and the
// digit text are held in it. PI_TEXT_WIDTH (8 or 16) picks it at build time.
#pragma once

#include <string>
#include <string_view>

namespace text {

#if PI_TEXT_WIDTH == 16
using text_char = char16_t;  // UTF-16 code units
#define PI_TEXT(literal) u"" literal
#elif PI_TEXT_WIDTH == 8
using text_char = char;      // bytes, written as held
#define PI_TEXT(literal) literal
#else
#error "PI_TEXT_WIDTH must be 8 or 16"
#endif

// The counted string: its length is part of it and it owns its characters.
using counted_string = std::basic_string<text_char>;
using text_view = std::basic_string_view<text_char>;

}  // namespace text
