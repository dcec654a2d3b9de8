// Arguments shown in test names: bytes outside printable ASCII as \xNN, so
// that every name stays on one line.
#pragma once

#include <string>
#include <string_view>

namespace pitest {

inline std::string printable(std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char b : text) {
        if (b >= 0x20 && b < 0x7f) {
            out += static_cast<char>(b);
        } else {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out + '"';
}

}  // namespace pitest
