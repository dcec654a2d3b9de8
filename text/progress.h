// The progress line of pi_text: while a long computation runs and standard
// error is a terminal, one line there says how many of the steps are done,
// the time elapsed and an estimate of the time left. It is erased before
// anything else is written, a run-time error stop's message included. When
// standard error is no terminal nothing is written and pidigits runs as it
// does without an observer.
#pragma once

#include <cstdint>

#include "text/text_char.h"

namespace text {
inline namespace PI_TEXT_WIDTH_NAMESPACE {

// pidigits(n) with a progress line on standard error, erased when it returns.
counted_string pidigits_showing_progress(int32_t n);

// The longest line: two counts of 10 characters and two times of 12.
constexpr int max_progress_line = 81;

// Writes the line for done of total steps and elapsed_seconds elapsed into
// out (room for max_progress_line characters), as
// "pi: 12,288 of 80,000 steps, 0:03 elapsed, about 0:16 left", and returns
// its length. done is taken as total when above it.
int format_progress_line(char *out, int32_t done, int32_t total, double elapsed_seconds);

}  // namespace PI_TEXT_WIDTH_NAMESPACE
}  // namespace text
