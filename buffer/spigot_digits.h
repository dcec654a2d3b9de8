// The buffer form of the Rabinowitz-Wagon spigot for the decimal digits of pi.
#pragma once

#include <cstdint>

namespace buffer {

// Writes the digit text for n digits into text as a NUL-terminated string:
// "0" (the first predigit) followed by the digits that n steps release, "3"
// first. Nines still held when the steps run out are not written, and the
// last digit is the final predigit, uncorrected. text must hold n+2 bytes
// (2 when n <= 0); no byte past index n+1 is touched. The arithmetic is exact
// for n up to 16,953,818.
//
// The remainder array and the batches' carry buffer and step values are one
// heap block for the whole call. If it cannot be allocated, text is left as the empty string, which no computed text is.
void spigot_digits(int32_t n, char *text);

// Called after each batch of steps with the number of steps done so far.
typedef void (*step_observer)(void *context, int32_t steps_done);

// As above, calling observer (when not null) with context after each batch.
void spigot_digits_observed(int32_t n, char *text, step_observer observer, void *context);

}  // namespace buffer
