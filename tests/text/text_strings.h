// Between the tests' std::string and the counted strings of the build's width.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "text/text_char.h"

// Each byte of ascii as one character of the build's width.
inline text::counted_string widen(std::string_view ascii)
{
    text::counted_string out;
    for (char c : ascii)
        out += static_cast<text::text_char>(static_cast<unsigned char>(c));
    return out;
}

// Each character as one byte; '#' for a 16-bit character beyond a byte,
// which no digit text holds.
inline std::string narrow(const text::counted_string &text)
{
    std::string out;
    for (text::text_char c : text) {
        const unsigned long code = static_cast<std::make_unsigned_t<text::text_char>>(c);
        out += code < 256 ? static_cast<char>(code) : '#';
    }
    return out;
}
