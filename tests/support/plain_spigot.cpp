/*
 * Computes digit texts with the plain spigot, as the reference for the forms' own texts.
 * plain_text drives one plain_run, whose cells carry over between calls to step while its values
 * pile up; release then replays those values from the first, and the end rule settles what is
 * still held.
 */
#include "plain_spigot.h"

#include <cstddef>

#include "kernel_harness.h"

namespace pitest {

plain_run::plain_run(int32_t n) : cell_(static_cast<std::size_t>(10 * n / 3), 2) {}

void plain_run::step(int32_t steps)
{
    // The pointer into values_ is taken after the resize, which may move the storage.
    const std::size_t taken = values_.size();
    values_.resize(taken + static_cast<std::size_t>(steps));
    plain_steps(cell_.data(), static_cast<int32_t>(cell_.size()), steps, values_.data() + taken,
                cell_order::bottom_first);
}

Released release(const std::vector<uint8_t> &values, std::size_t steps)
{
    Released r;
    for (std::size_t t = 0; t < steps && t < values.size(); t++) {
        const int q = values[t];
        if (q == 9) {
            r.nines++;
            continue;
        }
        // Values 3, 9, 10 release 0, then hold 3 and one nine, then release 4 and 0: "040". The
        // predigit is never 9, as nines are held, so raising it still gives one digit.
        r.text += static_cast<char>('0' + (q == 10 ? r.predigit + 1 : r.predigit));
        r.text.append(static_cast<std::size_t>(r.nines), q == 10 ? '0' : '9');
        r.predigit = q == 10 ? 0 : q;
        r.nines = 0;
    }
    return r;
}

std::string plain_text(end_rule rule, int32_t n)
{
    plain_run run(n);
    const std::size_t size = static_cast<std::size_t>(n) + 1;
    if (rule == end_rule::held_nines_paid_out) {
        // A few steps past n, and more while nines are still held.
        run.step(n + 1 + 8);
        for (;;) {
            Released released = release(run.values(), run.values().size());
            if (released.text.size() >= size) {
                released.text.resize(size);
                return released.text;
            }
            // Doubles the steps past n + 1 each round: 8, 16, 32.
            run.step(static_cast<int32_t>(run.values().size()) - n - 1);
        }
    }
    run.step(n);
    const Released released = release(run.values(), run.values().size());
    std::string text = released.text + static_cast<char>('0' + released.predigit);
    if (rule == end_rule::held_nines_as_9s)
        text.append(static_cast<std::size_t>(released.nines), '9');
    return text;
}

PlainTexts plain_texts(end_rule rule, const PlainCounts &counts)
{
    PlainTexts texts;
    for (int a = 0; a < counts_together; a++)
        texts[static_cast<std::size_t>(a)] = plain_text(rule, counts[static_cast<std::size_t>(a)]);
    return texts;
}

}  // namespace pitest
