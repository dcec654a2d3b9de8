// The ways a text program ends normally.
#pragma once

#include "text/text_char.h"

namespace text {
inline namespace PI_TEXT_WIDTH_NAMESPACE {

// Writes out what standard output still buffers and ends the process with
// code. When standard output could not be written, says so on standard error
// and ends with exit code 2 instead.
[[noreturn]] void program_end(int code);

// Ends the program with exit code 1 (a rejected parameter), as program_end does.
[[noreturn]] void halt();

}  // namespace PI_TEXT_WIDTH_NAMESPACE
}  // namespace text
