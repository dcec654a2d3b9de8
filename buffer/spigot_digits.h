// The buffer form of the Rabinowitz-Wagon spigot for the decimal digits of pi.
#pragma once

#include <cstdint>

namespace buffer {

// Writes the digit text for n digits into text as a NUL-terminated string:
// "0" (the first predigit) followed by the digits that n steps release, "3"
// first. Nines still held when the steps run out are not written, and the
// last digit is the final predigit, uncorrected. text must hold n+2 bytes
// (2 when n <= 0); no byte past index n+1 is touched. The arithmetic is exact
// for n up to max_digit_count.
//
// The remainder array and the batches' carry buffer and step values are one
// heap block for the whole call. If it cannot be allocated, text is left as the empty string, which no computed text is.
void spigot_digits(int32_t n, char *text);

// Told how far the steps have come: after each batch, with batch_end true,
// the steps done so far; while a batch runs, with batch_end false, the steps
// done before it and the part of the batch finished, a fraction of a step
// included.
using step_observer = void (*)(void *context, double steps_done, bool batch_end);

// As above, calling observer (when not null) with context as the steps run.
void spigot_digits_observed(int32_t n, char *text, step_observer observer, void *context);

}  // namespace buffer
