// The plain spigot, one whole pass over the remainder array per step (the
// kernel harness's plain_steps): the reference that each form's differential
// test holds its digit text against. It gives the steps' values; each form
// spells its digit text from them by its own rule for what is still held
// when the steps run out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pitest {

// The counts of a run of larger counts, and of a rule's examples.
constexpr int counts_together = 8;
using PlainCounts = std::array<int32_t, counts_together>;
using PlainTexts = std::array<std::string, counts_together>;

// The plain spigots of up to counts_together counts, side by side: one loop
// over the cells serves every count, so that the divisions of different
// counts overlap instead of each waiting for the carry of the cell above (a
// single count's pass is one chain of dependent divisions). Each count's
// array is the plain spigot's: 10n/3 cells, each 2 at the start.
class plain_runs {
public:
    explicit plain_runs(const std::vector<int32_t> &counts);
    // Takes steps more steps in every count's array.
    void step(int32_t steps);
    // The values (0 to 10) of the steps taken so far in the array of counts[a].
    const std::vector<uint8_t> &values(std::size_t a) const { return values_[a]; }

private:
    int32_t height_;                             // the tallest array's cells
    std::vector<int32_t> cell_;                  // cell_[i * counts_together + a]: cell i of counts[a]
    std::array<std::vector<uint8_t>, counts_together> values_;
};

// What the step values release: a 9 is held; any other value releases the
// predigit (raised by one on a 10), then the held nines (0s on a 10), and
// becomes the next predigit (0 on a 10). The text starts with the first
// predigit, 0.
struct Released {
    std::string text;   // the digits released
    int predigit = 0;   // still held
    int nines = 0;      // nines still held behind it
};
Released release(const std::vector<uint8_t> &values, std::size_t steps);

// What each form's digit text holds of the plain spigot's when its steps run
// out, for a count n.
enum class end_rule {
    // n steps, then the predigit still held; the nines held behind it are
    // left out (buffer).
    held_nines_left_out,
    // the first n+1 characters released, however many steps that takes: the
    // held nines are paid out, and the last digit is decided by the step that
    // releases it (stream).
    held_nines_paid_out,
    // n steps, then the predigit as it is and the held nines as 9s (text).
    held_nines_as_9s,
};

// The plain spigot's digit text for n by the rule.
std::string plain_text(end_rule rule, int32_t n);

// plain_text for each of up to counts_together counts, computed side by side.
std::vector<std::string> plain_texts(end_rule rule, const std::vector<int32_t> &counts);

// plain_text for each of the counts.
PlainTexts plain_texts(end_rule rule, const PlainCounts &counts);

}  // namespace pitest
