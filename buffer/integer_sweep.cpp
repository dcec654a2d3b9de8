// The integer sweep: exact on every processor, and the reference the vector
// paths are tested against.
#include "buffer/sweep_paths.h"

namespace buffer {

namespace {

// Steps that one integer sweep runs over the remainder array together. A
// step's division at a cell waits for the quotient of the cell above, so one
// step at a time leaves the divider idle most of the time; with several steps
// in flight their divisions overlap; too many add work per tick or spill.
// Re-measure with cmake --build --preset default --target sweep_study &&
// build/default/bench/sweep_study.
constexpr int sweep_steps = 8;  // [form]

// Cell i of the len cells: at array index i in the buffer and text forms,   // [form]
// at len-1-i in the stream form (the top term first).                       // [form]
inline int32_t &cell_at(int32_t *cell, int32_t len, int32_t i)
{
    static_cast<void>(len);  // [form]
    return cell[i];  // [form]
}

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

// Runs count (1..sweep_steps) consecutive steps over the len cells (len >= 0)
// in one skewed sweep and stores their values in values[0..count-1].
//
// Step s lags one cell behind step s-1: at tick t, step s works on cell
// len-1-t+s. There it finds the value step s-1 left in the cell at tick t-1
// and its own carry from the cell above (its previous cell), so the updates
// of one tick do not wait for each other. In the first count-1 ticks the
// later steps have not yet entered the array, in the last count-1 the earlier
// ones have left it past cell 0, which ends each step in turn: these ramp
// ticks check every cell.
void integer_sweep(int32_t *cell, int32_t len, int count, uint8_t *values)
{
    int32_t carry[sweep_steps] = {};
    for (int s = 0; s < count; s++)
        values[s] = 0;  // the value of a step over no cells
    auto ramp_tick = [&](int32_t t) {
        for (int s = 0; s < count; s++) {
            const int32_t i = len - 1 - t + s;
            if (i >= len || i < 0)
                continue;
            if (i == 0)
                values[s] = end_step(cell_at(cell, len, 0), carry[s]);
            else
                update_cell(cell_at(cell, len, i), i, carry[s]);
        }
    };

    int32_t t = 0;
    for (; t < count - 1; t++)
        ramp_tick(t);
    // Every step at a cell from 1 to len-1.
    for (; t <= len - 2; t++) {
        const int32_t low = len - 1 - t;
        for (int s = 0; s < count; s++)
            update_cell(cell_at(cell, len, low + s), low + s, carry[s]);
    }
    for (; t <= len + count - 2; t++)
        ramp_tick(t);
}

bool integer_runs_here() { return true; }

}  // namespace

// The batch in integer sweeps of sweep_steps steps, the last one shorter,
// with a progress report after each; the integer sweep needs no carry
// buffer.
void integer_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *,
                   const batch_progress *progress)
{
    for (int32_t done = 0; done < steps; done += sweep_steps) {
        const int count = steps - done < sweep_steps ? static_cast<int>(steps - done) : sweep_steps;
        integer_sweep(cell, len, count, values + done);
        if (progress != nullptr)
            progress->report(progress->context, static_cast<double>(done + count) / steps);
    }
}

// The integer sweep's row of the path table.
extern const sweep_path integer_path = {"integer", integer_batch, integer_runs_here, nullptr};

}  // namespace buffer
