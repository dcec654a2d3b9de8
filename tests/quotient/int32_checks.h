// The check of the int32 rule with a kernel's own constants.
#pragma once

#include "checks.h"
#include "quotient_rows.h"

#include <cstdint>

namespace quotient {

// Cells per call of check_int32 in a run over every cell.
constexpr int32_t int32_chunk = 4096;

// Checks the rule with the row's constants at cells first..last: that
// x = 10v + (i+1)c stays below 2^31 in 32 bits for every v <= 2i and c <= 18,
// and that q and the remainder are right at x = k*d and x = (k+1)*d - 1 for
// k = 0..18, the ends of each quotient's run of x. Adds the pairs checked and
// the wrong ones; prints the first few wrong ones under t's label.
void check_int32(const int32_row &row, int32_t first, int32_t last, uint64_t &pairs, uint64_t &wrong, tally &t);

}  // namespace quotient
