// The integer sweep: exact on every processor, and the reference the vector
// paths are tested against.
#include "buffer/sweep_paths.h"

namespace buffer {
namespace {

// Steps that one integer sweep runs over the remainder array together. A
// step's division at a cell waits for the quotient from the cell above, so
// one step at a time leaves the divider idle most of the time; with several
// steps in flight their divisions overlap. Eight are the best: fewer leave
// the divider waiting, more add work per tick. Re-measure: cmake --build
// --preset default --target sweep_study && build/default/bench/sweep_study.
constexpr int sweep_steps = 8;

// One step's update of cell i, with the step's running carry; at cell 0
// (divisor 1) it ends the step: the cell keeps the units of the carry and the
// step's value is the tens.
inline void update(int32_t *cell, int32_t i, int32_t &carry, uint8_t &value)
{
    int32_t x = 10 * cell[i] + (i + 1) * carry;
    if (i == 0) {
        cell[0] = x % 10;
        value = static_cast<uint8_t>(x / 10);
        return;
    }
    int32_t d = 2 * i + 1;
    cell[i] = x % d;
    carry = x / d;
}

// Runs count (1..sweep_steps) consecutive steps over the len cells in one
// skewed sweep and stores their values in values[0..count-1].
//
// Step s lags one cell behind step s-1: at tick t, step s works on cell
// len-1-t+s. There it finds the value step s-1 left in the cell at tick t-1
// and its own carry from the cell above (its previous cell), so the updates
// of one tick do not wait for each other. In the first count-1 ticks the
// later steps have not yet entered the array, in the last count-1 the earlier
// ones have left it past cell 0, which ends each step in turn, so step s+1
// sees the units that step s left there: these ramp ticks check every cell.
void integer_sweep(int32_t *cell, int32_t len, int count, uint8_t *values)
{
    int32_t carry[sweep_steps];
    for (int s = 0; s < count; s++) {
        carry[s] = 0;
        values[s] = 0;  // the value of a step over no cells
    }
    auto ramp_tick = [&](int32_t t) {
        for (int s = 0; s < count; s++) {
            int32_t i = len - 1 - t + s;
            if (i >= 0 && i < len)
                update(cell, i, carry[s], values[s]);
        }
    };

    int32_t t = 0;
    for (; t < count - 1; t++)
        ramp_tick(t);
    // Every step inside the array and above cell 0.
    for (; t <= len - 2; t++) {
        int32_t top = len - 1 - t;
        for (int s = 0; s < count; s++) {
            int32_t i = top + s;
            int32_t x = 10 * cell[i] + (i + 1) * carry[s];
            int32_t d = 2 * i + 1;
            cell[i] = x % d;
            carry[s] = x / d;
        }
    }
    for (; t <= len + count - 2; t++)
        ramp_tick(t);
}

}  // namespace

// The batch in integer sweeps of sweep_steps steps, the last one shorter;
// the integer sweep needs no carry buffer.
void integer_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *,
                   const batch_progress *progress)
{
    for (int32_t done = 0; done < steps; done += sweep_steps) {
        int count = steps - done < sweep_steps ? static_cast<int>(steps - done) : sweep_steps;
        integer_sweep(cell, len, count, values + done);
        if (progress != nullptr)
            progress->report(progress->context, static_cast<double>(done + count) / steps);
    }
}

}  // namespace buffer
