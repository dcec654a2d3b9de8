// Arguments shown in test names: bytes outside printable ASCII as \xNN, so
// that every name stays on one line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// A table case as "name: arg1 arg2 ...", each argument shown by printable().
inline std::string printable_case(std::string_view name, const std::vector<std::string> &args)
{
    std::string out(name);
    out += ':';
    for (const std::string &a : args)
        out += ' ' + printable(a);
    return out;
}

}  // namespace pitest
