// The text form of the Rabinowitz-Wagon spigot for the decimal digits of pi.
#pragma once

#include <cstdint>

#include "text/sweep_paths.h"  // max_digit_count
#include "text/text_char.h"

namespace text {
inline namespace PI_TEXT_WIDTH_NAMESPACE {

// Returns the digit text for n digits: exactly n+1 characters, "0" (the first
// predigit) followed by the digits that n steps release, "3" first. Nines
// still held when the steps run out are written as 9s, and the last digit is
// the final predigit, uncorrected.
//
// A count outside 0..max_digit_count raises run-time error 201 (range error)
// before any memory is sought; memory that cannot be obtained raises 203.
counted_string pidigits(int32_t n);

// Told how far the steps have come: after each batch, with batch_end true,
// the steps done so far; while a batch runs, with batch_end false, the steps
// done before it and the part of the batch finished, a fraction of a step
// included.
using step_observer = void (*)(void *context, double steps_done, bool batch_end);

// As above, calling observer (when not null) with context as the steps run.
counted_string pidigits_observed(int32_t n, step_observer observer, void *context);

}  // namespace PI_TEXT_WIDTH_NAMESPACE
}  // namespace text
