/*
 * Flushes standard output before exiting, so that lost output shows in the exit code.
 */
#include "text/program_end.h"

#include <cstdio>
#include <cstdlib>

#include "text/text_output.h"

namespace text {
inline namespace PI_TEXT_WIDTH_NAMESPACE {

void program_end(int code)
{
    const bool flushed = std::fflush(stdout) == 0;
    // ferror also catches a write that failed before this flush.
    if (!flushed || std::ferror(stdout) != 0) {
        write_text(stderr, PI_TEXT("Cannot write standard output"));
        write_line_end(stderr);
        std::fflush(stderr);
        code = 2;
    }
    std::exit(code);
}

void halt()
{
    program_end(1);
}

}  // namespace PI_TEXT_WIDTH_NAMESPACE
}  // namespace text
