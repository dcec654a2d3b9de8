// The character type of the text programs: parameters, messages and the
// digit text are held in it. PI_TEXT_WIDTH (8 or 16) picks it at build time.
#pragma once

#include <string>
#include <string_view>

// The code that depends on the width lives in an inline namespace of the
// width (text::width8, text::width16): the two width libraries then define no
// name twice, and callers still write text::pidigits.
#if PI_TEXT_WIDTH == 16
#define PI_TEXT_WIDTH_NAMESPACE width16
#elif PI_TEXT_WIDTH == 8
#define PI_TEXT_WIDTH_NAMESPACE width8
#else
#error "define PI_TEXT_WIDTH as 8 or 16, the width of the text_form library linked"
#endif

namespace text {
inline namespace PI_TEXT_WIDTH_NAMESPACE {

#if PI_TEXT_WIDTH == 16
using text_char = char16_t;  // UTF-16 code units
#define PI_TEXT(literal) u"" literal
#else
using text_char = char;      // bytes, written as held
#define PI_TEXT(literal) literal
#endif

// The counted string: its length is part of it and it owns its characters.
using counted_string = std::basic_string<text_char>;
using text_view = std::basic_string_view<text_char>;

}  // namespace PI_TEXT_WIDTH_NAMESPACE
}  // namespace text
