// Windows code pages: the console's output code page on a console, the ANSI
// code page otherwise.
#include "text/encoding.h"

#if PI_TEXT_WIDTH == 16 && defined(_WIN32)

#include <io.h>
#include <windows.h>

#include <cstring>

namespace text {
inline namespace PI_TEXT_WIDTH_NAMESPACE {

namespace {

bool is_console(std::FILE *stream)
{
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

std::size_t encode(text_view text, std::FILE *destination, char *out)
{
    if (text.empty())
        return 0;
    const UINT code_page = is_console(destination) ? GetConsoleOutputCP() : CP_ACP;
    const wchar_t *wide = reinterpret_cast<const wchar_t *>(text.data());
    const int length = static_cast<int>(text.size());
    const int capacity = static_cast<int>(max_bytes_per_unit * text.size());
    // No best fit: a character the code page lacks becomes '?', never a
    // look-alike (pi as "p"). UTF-8 and a few other code pages take no flags.
    DWORD flags = WC_NO_BEST_FIT_CHARS;
    int size = WideCharToMultiByte(code_page, flags, wide, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        flags = 0;
        size = WideCharToMultiByte(code_page, flags, wide, length, nullptr, 0, nullptr, nullptr);
    }
    // No code page makes more than 4 bytes of a code unit; the capacity is a guard.
    if (size <= 0 || size > capacity) {
        std::memset(out, '?', text.size());
        return text.size();
    }
    return static_cast<std::size_t>(WideCharToMultiByte(code_page, flags, wide, length, out, size, nullptr, nullptr));
}

}  // namespace PI_TEXT_WIDTH_NAMESPACE
}  // namespace text

#endif
