#include "text/pidigits.h"

#include <new>
#include <vector>

#include "text/run_time_error.h"
#include "text/sweep_paths.h"

namespace text {
inline namespace PI_TEXT_WIDTH_NAMESPACE {

counted_string pidigits(int32_t n)
{
    return pidigits_observed(n, nullptr, nullptr);
}

counted_string pidigits_observed(int32_t n, step_observer observer, void *context)
{
    // A negative count asks for an array of negative length. Beyond
    // max_digit_count the cell arithmetic would overflow, and from 214,748,365
    // on 10*n leaves 32 bits and the length no longer fits the count. The cap
    // also keeps every array far below the 2^29 cells a 32-bit build can hold.
    if (n < 0 || n > max_digit_count)
        raise_run_time_error(range_error);
    const int32_t len = 10 * n / 3;

    // The remainder array, and beside it the batches' carry buffer and step
    // values.
    std::vector<int32_t> cell;
    std::vector<float> carry;
    std::vector<uint8_t> values;
    counted_string digits;
    try {
        cell.resize(static_cast<std::size_t>(len));
        carry.resize(batch_carry_entries);
        values.resize(max_batch_steps);
        digits.resize(static_cast<std::size_t>(n) + 1);
    } catch (const std::bad_alloc &) {
        raise_run_time_error(out_of_memory);
    }
    for (int32_t &c : cell)
        c = 2;

    auto digit = [](int32_t d) { return static_cast<text_char>('0' + d); };
    std::size_t pos = 0;  // where the next released digit goes
    int32_t predigit = 0;
    int32_t nines = 0;    // nines held behind the predigit
    auto decide = [&](int32_t q) {
        if (q == 9) {
            nines++;
            return;
        }
        // A 10 raises the predigit and turns the held nines into zeros.
        const bool raise = q == 10;
        digits[pos++] = digit(raise ? predigit + 1 : predigit);
        for (; nines > 0; nines--)
            digits[pos++] = digit(raise ? 0 : 9);
        predigit = raise ? 0 : q;
    };

    // Steps run in batches of max_batch_steps, the last one shorter, on the
    // path chosen from what the processor supports; their values are decided
    // in step order. Any step has at least the 3 cells of n = 1.
    const batch_function run_batch = chosen_path().batch;
    for (int32_t step = 0; step < n;) {
        const int32_t steps = n - step < max_batch_steps ? n - step : max_batch_steps;
        batch_part part{observer, context, step, steps};
        const batch_progress progress{batch_part::report, &part};
        run_batch(cell.data(), len, steps, values.data(), carry.data(), observer != nullptr ? &progress : nullptr);
        for (int32_t s = 0; s < steps; s++)
            decide(values[s]);
        step += steps;
        if (observer != nullptr)
            observer(context, step, true);
    }

    // Digits still held are released unchanged: the predigit and its nines.
    digits[pos++] = digit(predigit);
    for (; nines > 0; nines--)
        digits[pos++] = digit(9);
    return digits;
}

}  // namespace PI_TEXT_WIDTH_NAMESPACE
}  // namespace text
