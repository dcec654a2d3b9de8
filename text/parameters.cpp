/*
 * Copies the words after argv[0] into a vector, decoding narrow ones first in 16-bit builds, and
 * hands them out by a number that starts at 1.
 */
#include "text/parameters.h"

#include "text/encoding.h"

namespace text {
inline namespace PI_TEXT_WIDTH_NAMESPACE {

#ifdef PI_WIDE_COMMAND_LINE
parameters::parameters(int argc, wchar_t **argv)
{
    // wchar_t is a UTF-16 code unit on Windows.
    for (int i = 1; i < argc; i++)
        words_.emplace_back(reinterpret_cast<const char16_t *>(argv[i]));
}
#else
parameters::parameters(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
#if PI_TEXT_WIDTH == 16
        words_.push_back(decode_from_locale(argv[i]));
#else
        words_.emplace_back(argv[i]);
#endif
    }
}
#endif

const counted_string &parameters::operator[](int n) const
{
    // Static, so that the reference returned for an out-of-range n stays valid after the call.
    static const counted_string none;
    if (n < 1 || n > count())
        return none;
    return words_[static_cast<std::size_t>(n - 1)];
}

}  // namespace PI_TEXT_WIDTH_NAMESPACE
}  // namespace text
