#include "plain_spigot.h"

#include <algorithm>
#include <cstddef>

namespace pitest {

// The counts' passes share one loop, so that the divisions of different
// counts overlap instead of each waiting for the one before. All arrays are
// as tall as the tallest: above a count's own cells they hold 0 and receive
// no carry, so they stay 0 and change nothing.
std::array<std::vector<int>, counts_together> plain_step_values(const PlainCounts &counts, int32_t steps)
{
    const int32_t height = 10 * *std::max_element(counts.begin(), counts.end()) / 3;
    // cell[i * counts_together + a]: the cell of term i+1 (multiplier i+1, divisor
    // 2i+1) in the array of counts[a].
    std::vector<int32_t> cell(static_cast<std::size_t>(height) * counts_together, 0);
    for (int a = 0; a < counts_together; a++)
        for (int32_t i = 0; i < 10 * counts[a] / 3; i++)
            cell[static_cast<std::size_t>(i) * counts_together + a] = 2;

    std::array<std::vector<int>, counts_together> values;
    for (int32_t t = 0; t < steps; t++) {
        std::array<int32_t, counts_together> carry{};
        for (int32_t i = height - 1; i >= 0; i--) {
            int32_t *row = &cell[static_cast<std::size_t>(i) * counts_together];
            for (int a = 0; a < counts_together; a++) {
                const int32_t x = 10 * row[a] + (i + 1) * carry[a];
                row[a] = x % (2 * i + 1);
                carry[a] = x / (2 * i + 1);
            }
        }
        for (int a = 0; a < counts_together; a++) {
            if (height > 0)
                cell[static_cast<std::size_t>(a)] = carry[a] % 10;
            values[a].push_back(carry[a] / 10);
        }
    }
    return values;
}

Released release(const std::vector<int> &values, std::size_t steps)
{
    Released r;
    for (std::size_t t = 0; t < steps && t < values.size(); t++) {
        const int q = values[t];
        if (q == 9) {
            r.nines++;
            continue;
        }
        r.text += static_cast<char>('0' + (q == 10 ? r.predigit + 1 : r.predigit));
        r.text.append(static_cast<std::size_t>(r.nines), q == 10 ? '0' : '9');
        r.predigit = q == 10 ? 0 : q;
        r.nines = 0;
    }
    return r;
}

std::array<Released, counts_together> release_after_n_steps(const PlainCounts &counts)
{
    const int32_t steps = *std::max_element(counts.begin(), counts.end());
    const auto values = plain_step_values(counts, steps);
    std::array<Released, counts_together> released;
    for (int a = 0; a < counts_together; a++)
        released[a] = release(values[a], static_cast<std::size_t>(counts[a]));
    return released;
}

}  // namespace pitest
