// The encoding of the locale (setlocale(LC_ALL, "") at the start), through
// wchar_t, which holds a whole code point here.
//
// Parameters and file names are byte strings, and the locale may not describe
// them: a byte may start no character of the locale's encoding (every byte from
// 128 up in the C locale). Such a byte is kept as the lone low surrogate
// U+DC00 + byte, which no decoded character can be, and is encoded back to the
// same byte. A character is taken as decoded only when it encodes back to
// exactly the bytes it came from, so every byte string survives the round trip
// unchanged, in every locale.
#include "text/encoding.h"

#if PI_TEXT_WIDTH == 16 && !defined(_WIN32)

#include <climits>
#include <cstring>
#include <cwchar>

namespace text {
inline namespace PI_TEXT_WIDTH_NAMESPACE {

namespace {

constexpr char16_t escaped_byte_base = 0xDC00;  // U+DC00..U+DCFF stand for the bytes 0..255

bool is_high_surrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
bool is_escaped_byte(char32_t u) { return u >= escaped_byte_base && u <= escaped_byte_base + 0xFF; }

// The bytes of code point c in the encoding of the locale, from the initial
// shift state; 0 when the encoding has no bytes for it. ASCII is taken as
// itself, as every locale of the system has it.
std::size_t encode_code_point(char32_t c, char *bytes)
{
    if (c < 0x80) {
        *bytes = static_cast<char>(c);
        return 1;
    }
    std::mbstate_t state{};
    const std::size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(c), &state);
    return n == static_cast<std::size_t>(-1) ? 0 : n;
}

void append_utf16(counted_string &out, char32_t c)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

}  // namespace

static_assert(MB_LEN_MAX <= max_bytes_per_unit, "a character's bytes must fit");

std::size_t encode(text_view text, std::FILE *, char *out)
{
    char *const start = out;
    for (std::size_t i = 0; i < text.size(); i++) {
        char32_t c = text[i];
        if (is_high_surrogate(c) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            i++;
        } else if (is_escaped_byte(c)) {
            *out++ = static_cast<char>(c - escaped_byte_base);
            continue;
        } else if (is_high_surrogate(c) || is_low_surrogate(c)) {
            *out++ = '?';
            continue;
        }
        const std::size_t n = encode_code_point(c, out);
        if (n == 0)
            *out++ = '?';
        out += n;
    }
    return static_cast<std::size_t>(out - start);
}

std::string encode_for_locale(text_view text)
{
    std::string out;
    char bytes[2 * max_bytes_per_unit];
    // One code unit at a time, a surrogate pair together.
    for (std::size_t i = 0; i < text.size(); i++) {
        const std::size_t units = is_high_surrogate(text[i]) && i + 1 < text.size() ? 2 : 1;
        out.append(bytes, encode(text.substr(i, units), nullptr, bytes));
        i += units - 1;
    }
    return out;
}

counted_string decode_from_locale(const char *bytes)
{
    counted_string out;
    std::size_t left = std::strlen(bytes);
    std::mbstate_t state{};
    while (left > 0) {
        wchar_t c;
        std::size_t n = std::mbrtowc(&c, bytes, left, &state);
        char again[MB_LEN_MAX];
        const bool decoded = n != static_cast<std::size_t>(-1) && n != static_cast<std::size_t>(-2) &&
                             n != 0 && static_cast<char32_t>(c) <= 0x10FFFF &&
                             !(c >= 0xD800 && c <= 0xDFFF) &&
                             encode_code_point(static_cast<char32_t>(c), again) == n &&
                             std::memcmp(again, bytes, n) == 0;
        if (decoded) {
            append_utf16(out, static_cast<char32_t>(c));
        } else {
            // Invalid, cut off at the end, or not the same bytes again: this
            // byte is kept as it is, and decoding goes on with the next one.
            out += static_cast<char16_t>(escaped_byte_base + static_cast<unsigned char>(*bytes));
            state = std::mbstate_t{};
            n = 1;
        }
        bytes += n;
        left -= n;
    }
    return out;
}

}  // namespace PI_TEXT_WIDTH_NAMESPACE
}  // namespace text

#endif
