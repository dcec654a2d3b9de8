// The integer sweep: exact on every processor, and the reference the vector
// paths are tested against.
#include "stream/sweep_paths.h"

namespace stream {

namespace {

// One step multiplies the mixed-radix number by 10 and normalises it, top
// term first: cell k (term i = len-k, multiplier i, denominator 2i-1) takes
// x = carry*i + 10*cell[k], keeps x mod 2i-1 and hands the quotient on. The
// last cell (term 1, denominator 1) keeps the units of its x and the step's
// value is the tens.
//
// Steps that one integer sweep runs over the remainder array together. A
// step's division at a cell waits for the quotient from the cell above, so
// one step at a time leaves the divider idle most of the time; with several
// steps in flight their divisions overlap. Six run ahead of four and eight,
// and ten are slower again; re-measure by changing the count and timing
// integer_batch over the arrays of 3,000 and 10,000 digits.
constexpr int sweep_steps = 6;

// Runs count (1..sweep_steps) consecutive steps over cell[0..len-1] in one
// skewed sweep and stores their values in values[0..count-1].
//
// Step s lags one cell behind step s-1: at tick t, step s works on cell[t-s]
// (term len-t+s). There it finds the value step s-1 left in the cell at tick
// t-1 and its own carry from the cell above (its previous cell), so the
// updates of one tick do not wait for each other. In the first count-1 ticks
// the later steps have not yet entered the array, in the last count-1 the
// earlier ones have left it past the last cell, which ends each step in turn:
// these ramp ticks check every cell.
void integer_sweep(int32_t *cell, int32_t len, int count, uint8_t *values)
{
    int32_t carry[sweep_steps];
    for (int s = 0; s < count; s++) {
        carry[s] = 0;
        values[s] = 0;
    }
    auto ramp_tick = [&](int32_t t) {
        for (int s = 0; s < count; s++) {
            int32_t k = t - s;
            if (k < 0 || k >= len)
                continue;
            int32_t multiplier = len - k;
            int32_t x = carry[s] * multiplier + 10 * cell[k];
            if (k == len - 1) {
                cell[k] = x % 10;
                values[s] = static_cast<uint8_t>(x / 10);
            } else {
                int32_t denominator = 2 * multiplier - 1;
                carry[s] = x / denominator;
                cell[k] = x % denominator;
            }
        }
    };

    int32_t t = 0;
    for (; t < count - 1; t++)
        ramp_tick(t);
    // Every step inside the array and above the last cell. Step s's multiplier
    // and denominator at tick t are those of step 0 plus s and 2s.
    int32_t multiplier = len - t;
    int32_t denominator = 2 * multiplier - 1;
    for (; t <= len - 2; t++) {
        int32_t *lead = cell + t;  // step 0's cell, the lowest
        for (int s = 0; s < count; s++) {
            int32_t x = carry[s] * (multiplier + s) + 10 * lead[-s];
            // Quotient and remainder of the same 32-bit operands: one division.
            carry[s] = x / (denominator + 2 * s);
            lead[-s] = x % (denominator + 2 * s);
        }
        multiplier -= 1;
        denominator -= 2;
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

}  // namespace stream
