// The integer sweep: exact on every processor, and the reference the vector
// paths are tested against.
#include "sweep_paths.h"

namespace {

// Steps that the integer sweep runs over the remainder array together. A
// step's division at a cell waits for the quotient of the cell above, so one
// step at a time leaves the divider idle most of the time; with several steps
// in flight their divisions overlap. Measured on pi_text_quiet: one step takes
// 13 ns per cell update, 4, 6 and 8 steps all about 3.7 ns, within the noise
// of one another, and 10 or 12 a little more. With six the inner loop keeps
// all its values in registers on x86-64 (with eight it spills some), and there
// is room left for a divider that is slower to finish a division than this one.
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
// arrives there, and the tens are the step's value.
inline uint8_t end_step(int32_t &cell0, int32_t carry)
{
    const int32_t x = 10 * cell0 + carry;
    cell0 = x % 10;
    return static_cast<uint8_t>(x / 10);
}

// S consecutive steps in one sweep over the len cells, len >= 1; the value of
// step s goes to value[s].
//
// The sweep is skewed: at stage k step s works on cell len-1-k+s, one cell
// above step s-1. There it finds the value step s-1 left in the cell at stage
// k-1 and its own carry from the cell above, so the S updates of a stage do
// not wait for one another. In the first S-1 stages the later steps have not
// yet entered the array, in the last S-1 the earlier ones have left it past
// cell 0, which ends each step in turn: those stages check every cell.
template <int S>
void sweep(int32_t *cell, int32_t len, uint8_t *value)
{
    int32_t carry[S] = {};
    auto checked_stage = [&](int32_t k) {
        for (int s = 0; s < S; s++) {
            const int32_t i = len - 1 - k + s;
            if (i >= len || i < 0)
                continue;
            if (i == 0)
                value[s] = end_step(cell[0], carry[s]);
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

// The integer sweep: the batch in sweeps of steps_per_sweep steps, the few
// left at its end in one shorter sweep.
void integer_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *value)
{
    int32_t s = 0;
    for (; steps - s >= steps_per_sweep; s += steps_per_sweep)
        sweep<steps_per_sweep>(cell, len, value + s);
    static_assert(steps_per_sweep == 6, "the shorter sweeps below");
    switch (steps - s) {
    case 5: sweep<5>(cell, len, value + s); break;
    case 4: sweep<4>(cell, len, value + s); break;
    case 3: sweep<3>(cell, len, value + s); break;
    case 2: sweep<2>(cell, len, value + s); break;
    case 1: sweep<1>(cell, len, value + s); break;
    default: break;
    }
}
