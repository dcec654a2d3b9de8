// The plain spigot, one whole pass over the remainder array per step: the
// reference that each form's differential test holds its sweeps against. It
// gives the steps' values; each form spells its digit text from them by its
// own rule for what is still held when the steps run out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pitest {

// Counts computed side by side.
constexpr int counts_together = 8;
using PlainCounts = std::array<int32_t, counts_together>;
using PlainTexts = std::array<std::string, counts_together>;

// For each count n, the values (0 to 10) of the first `steps` steps on a
// remainder array of 10n/3 cells, each 2 at the start.
std::array<std::vector<int>, counts_together> plain_step_values(const PlainCounts &counts, int32_t steps);

// What the step values release: a 9 is held; any other value releases the
// predigit (raised by one on a 10), then the held nines (0s on a 10), and
// becomes the next predigit (0 on a 10). The text starts with the first
// predigit, 0.
struct Released {
    std::string text;   // the digits released
    int predigit = 0;   // still held
    int nines = 0;      // nines still held behind it
};
Released release(const std::vector<int> &values, std::size_t steps);

// For each count n, what its first n steps release and still hold.
std::array<Released, counts_together> release_after_n_steps(const PlainCounts &counts);

}  // namespace pitest
