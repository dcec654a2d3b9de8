// The program's parameters: the words of the command line after the
// program's own name, as the platform's run-time split them.
#pragma once

#include <vector>

#include "text/text_char.h"

#if defined(_WIN32) && PI_TEXT_WIDTH == 16
#define PI_WIDE_COMMAND_LINE 1  // the program starts from wmain
#endif

namespace text {
inline namespace PI_TEXT_WIDTH_NAMESPACE {

class parameters {
public:
#ifdef PI_WIDE_COMMAND_LINE
    // From wmain's arguments (argv[0] is the program): the wide command line.
    parameters(int argc, wchar_t **argv);
#else
    // From main's arguments (argv[0] is the program). In 16-bit builds they
    // are decoded from the encoding of the locale.
    parameters(int argc, char **argv);
#endif

    // The number of parameters after the program's name.
    int count() const { return static_cast<int>(words_.size()); }

    // Parameter n, from 1; empty beyond count().
    const counted_string &operator[](int n) const;

private:
    std::vector<counted_string> words_;
};

}  // namespace PI_TEXT_WIDTH_NAMESPACE
}  // namespace text
