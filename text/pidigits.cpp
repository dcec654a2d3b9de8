#include "pidigits.h"

#include <new>
#include <vector>

#include "run_time_error.h"

namespace {

// Steps that sweep the remainder array together. A step's division at a cell
// waits for the quotient of the cell above, so one step at a time leaves the
// divider idle most of the time; with several steps in flight their divisions
// overlap. Measured on pi_text_quiet: one step takes 13 ns per cell update,
// 4, 6 and 8 steps all about 3.7 ns, within the noise of one another, and 10
// or 12 a little more. With six the inner loop keeps all its values in
// registers on x86-64 (with eight it spills some), and there is room left
// for a divider that is slower to finish a division than this one.
constexpr int steps_per_sweep = 6;

// One step's update of cell i, i >= 1, which has the multiplier i+1 and the
// divisor 2i+1: the remainder stays, the quotient is the carry for the cell
// below.
inline void update_cell(int32_t &value, int32_t i, int32_t &carry)
{
    const int32_t x = 10 * value + carry * (i + 1);
    const int32_t divisor = 2 * i + 1;
    value = x % divisor;
    carry = x / divisor;
}

// Cell 0 (multiplier 1, divisor 1) ends a step: it keeps the units of what
// arrives there, and the tens are the step's value q.
inline int32_t end_step(int32_t &cell0, int32_t carry)
{
    const int32_t x = 10 * cell0 + carry;
    cell0 = x % 10;
    return x / 10;
}

// One step over the whole array, top cell first; len >= 1.
int32_t one_step(int32_t *cell, int32_t len)
{
    int32_t carry = 0;
    for (int32_t i = len - 1; i >= 1; i--)
        update_cell(cell[i], i, carry);
    return end_step(cell[0], carry);
}

// S consecutive steps in one sweep over the len cells, len >= 1; the value of
// step s goes to q[s].
//
// The sweep is skewed: at stage k step s works on cell len-1-k+s, one cell
// above step s-1. There it finds the value step s-1 left in the cell at stage
// k-1 and its own carry from the cell above, so the S updates of a stage do
// not wait for one another. In the first S-1 stages the later steps have not
// yet entered the array, in the last S-1 the earlier ones have left it past
// cell 0, which ends each step in turn: those stages check every cell.
template <int S>
void sweep(int32_t *cell, int32_t len, int32_t *q)
{
    int32_t carry[S] = {};
    auto checked_stage = [&](int32_t k) {
        for (int s = 0; s < S; s++) {
            const int32_t i = len - 1 - k + s;
            if (i >= len || i < 0)
                continue;
            if (i == 0)
                q[s] = end_step(cell[0], carry[s]);
            else
                update_cell(cell[i], i, carry[s]);
        }
    };

    int32_t k = 0;
    for (; k < S - 1; k++)
        checked_stage(k);
    // Every step at a cell from 1 to len-1.
    for (; k <= len - 2; k++) {
        const int32_t low = len - 1 - k;
        for (int s = 0; s < S; s++)
            update_cell(cell[low + s], low + s, carry[s]);
    }
    for (; k <= len + S - 2; k++)
        checked_stage(k);
}

}  // namespace

counted_string pidigits(int32_t n)
{
    // A negative count asks for an array of negative length. Beyond
    // max_digit_count the cell arithmetic would overflow, and from 214,748,365
    // on 10*n leaves 32 bits and the length no longer fits the count. The cap
    // also keeps every array far below the 2^29 cells a 32-bit build can hold.
    if (n < 0 || n > max_digit_count)
        raise_run_time_error(range_error);
    const int32_t len = 10 * n / 3;

    std::vector<int32_t> cell;
    counted_string digits;
    try {
        cell.resize(static_cast<std::size_t>(len));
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

    // Steps run in sweeps of steps_per_sweep, the few left at the end one at
    // a time; their values are decided in step order. Any step has at least
    // the 3 cells of n = 1.
    int32_t step = 0;
    for (; n - step >= steps_per_sweep; step += steps_per_sweep) {
        int32_t q[steps_per_sweep];
        sweep<steps_per_sweep>(cell.data(), len, q);
        for (const int32_t value : q)
            decide(value);
    }
    for (; step < n; step++)
        decide(one_step(cell.data(), len));

    // Digits still held are released unchanged: the predigit and its nines.
    digits[pos++] = digit(predigit);
    for (; nines > 0; nines--)
        digits[pos++] = digit(9);
    return digits;
}
