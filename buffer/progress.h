// The progress line of pi_buffer: while a long computation runs and standard
// error is a terminal, one line there says how many of the steps are done,
// the time elapsed and an estimate of the time left. It is erased before
// anything else is written. When standard error is no terminal nothing is
// written and the routine runs as it does without an observer.
#pragma once

#include <cstdint>

namespace buffer {

// spigot_digits(n, text) with a progress line on standard error, which is
// erased when it returns.
void spigot_digits_showing_progress(int32_t n, char *text);

// The longest line: two counts of 10 characters and two times of 12.
constexpr int max_progress_line = 81;

// Writes the line for done of total steps, elapsed_seconds elapsed, into out
// (room for max_progress_line characters and the NUL) as a string, as
// "pi: 12,288 of 80,000 steps, 0:03 elapsed, about 0:16 left", and returns its
// length. done is taken as total when above it.
int format_progress_line(char *out, int32_t done, int32_t total, double elapsed_seconds);

}  // namespace buffer
