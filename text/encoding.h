// Conversion between the 16-bit text of the programs and the multibyte
// encodings of the system, at the edges: parameters in, output out.
#pragma once

#include <cstdio>
#include <string>

#include "text/text_char.h"

#if PI_TEXT_WIDTH == 16

namespace text {
inline namespace PI_TEXT_WIDTH_NAMESPACE {

// The most bytes that encode makes of one code unit.
constexpr std::size_t max_bytes_per_unit = 16;

// Converts text for destination into out, which has room for
// max_bytes_per_unit bytes per code unit of text, and returns the number of
// bytes; needs no memory. On Windows the text goes to the console's output
// code page for a console and to the ANSI code page otherwise; elsewhere to
// the encoding of the locale, a byte kept by decode_from_locale becoming that
// byte again. A character the encoding lacks, or another lone surrogate,
// becomes '?'.
std::size_t encode(text_view text, std::FILE *destination, char *out);

#ifndef _WIN32
// Converts text to the encoding of the locale (file names), as encode does.
std::string encode_for_locale(text_view text);

// Converts a parameter from the encoding of the locale, losing nothing: a
// byte that starts no character of the encoding, or whose character would
// not encode back to the same bytes, is kept as the lone surrogate
// U+DC00 + byte. encode_for_locale gives back exactly the bytes decoded.
counted_string decode_from_locale(const char *bytes);
#endif

}  // namespace PI_TEXT_WIDTH_NAMESPACE
}  // namespace text

#endif
