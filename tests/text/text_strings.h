// Between the tests' std::string and the counted strings of the build's width.
#pragma once

#include <string>
#include <string_view>

#include "text_char.h"

// Each byte of ascii as one character of the build's width.
inline counted_string widen(std::string_view ascii)
{
    counted_string out;
    for (char c : ascii)
        out += static_cast<text_char>(static_cast<unsigned char>(c));
    return out;
}

// Each character as one byte; '#' for a character beyond a byte, which no
// digit text holds.
inline std::string narrow(const counted_string &text)
{
    std::string out;
    for (text_char c : text)
        out += static_cast<unsigned>(c) < 256 ? static_cast<char>(c) : '#';
    return out;
}
