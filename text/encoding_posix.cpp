// The encoding of the locale (setlocale(LC_ALL, "") at the start), through
// wchar_t, which holds a whole code point here.
#include "encoding.h"

#if PI_TEXT_WIDTH == 16 && !defined(_WIN32)

#include <climits>
#include <cstring>
#include <cwchar>

namespace {

constexpr char32_t replacement = 0xFFFD;

bool is_high_surrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void append_utf16(counted_string &out, char32_t c)
{
    if (c >= 0xD800 && c <= 0xDFFF)
        c = replacement;
    if (c > 0x10FFFF)
        c = replacement;
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

}  // namespace

std::string encode_for_locale(text_view text)
{
    std::string out;
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    for (std::size_t i = 0; i < text.size(); i++) {
        char32_t c = text[i];
        if (is_high_surrogate(c) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            i++;
        } else if (is_high_surrogate(c) || is_low_surrogate(c)) {
            out += '?';
            continue;
        }
        std::size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(c), &state);
        if (n == static_cast<std::size_t>(-1)) {
            out += '?';
            state = std::mbstate_t{};
        } else {
            out.append(bytes, n);
        }
    }
    return out;
}

std::string encode(text_view text, std::FILE *)
{
    return encode_for_locale(text);
}

counted_string decode_from_locale(const char *bytes)
{
    counted_string out;
    std::size_t left = std::strlen(bytes);
    std::mbstate_t state{};
    while (left > 0) {
        wchar_t c;
        std::size_t n = std::mbrtowc(&c, bytes, left, &state);
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
            // Invalid, or cut off at the end: this byte stands for nothing.
            append_utf16(out, replacement);
            state = std::mbstate_t{};
            n = 1;
        } else {
            append_utf16(out, static_cast<char32_t>(c));
        }
        bytes += n;
        left -= n;
    }
    return out;
}

#endif
