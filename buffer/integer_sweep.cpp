// The integer sweep: exact on every processor, and the reference the vector
// paths are tested against.
#include "sweep_paths.h"

namespace {

// Steps that sweep the remainder array together. A step's division at a cell
// waits for the quotient from the cell above, so one step at a time leaves the
// divider idle most of the time; with several steps in flight their divisions
// overlap. Four steps take the time per update from 13 ns to under 4, eight
// were the best, by a few percent; past eight it grows again.
constexpr int sweep_width = 8;

// One step's update of cell i, with the step's running carry; at cell 0
// (divisor 1) it ends the step: the cell keeps the units of the carry and q
// gets its tens.
inline void update(int32_t *cell, int32_t i, int32_t &carry, int32_t &q)
{
    int32_t x = 10 * cell[i] + (i + 1) * carry;
    if (i == 0) {
        cell[0] = x % 10;
        q = x / 10;
        return;
    }
    int32_t d = 2 * i + 1;
    cell[i] = x % d;
    carry = x / d;
}

// Runs count (1..sweep_width) consecutive steps over the len cells in one
// skewed sweep and stores their values in q[0..count-1].
//
// Step s lags one cell behind step s-1: on diagonal k, step s works on cell
// len-1-k+s. There it finds step s-1's new value of the cell (diagonal k-1)
// and its own carry from the cell above (its previous cell), so the updates
// of a diagonal are independent of each other. Diagonals 0..count-2 start the
// later steps at the top, the last ones take the later steps down to cell 0
// after the earlier ones have finished; on these corners some steps fall
// outside the array, and cell 0 ends each step in turn, so step s+1 sees the
// units that step s left there.
void sweep(int32_t *cell, int32_t len, int count, int32_t *q)
{
    int32_t carry[sweep_width];
    for (int s = 0; s < count; s++) {
        carry[s] = 0;
        q[s] = 0;  // the value of a step over no cells
    }
    auto corner = [&](int32_t k) {
        for (int s = 0; s < count; s++) {
            int32_t i = len - 1 - k + s;
            if (i >= 0 && i < len)
                update(cell, i, carry[s], q[s]);
        }
    };

    int32_t k = 0;
    for (; k < count - 1; k++)
        corner(k);
    // Every step inside the array and above cell 0.
    for (; k <= len - 2; k++) {
        int32_t top = len - 1 - k;
        for (int s = 0; s < count; s++) {
            int32_t i = top + s;
            int32_t x = 10 * cell[i] + (i + 1) * carry[s];
            int32_t d = 2 * i + 1;
            cell[i] = x % d;
            carry[s] = x / d;
        }
    }
    for (; k <= len + count - 2; k++)
        corner(k);
}

}  // namespace

void integer_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values)
{
    for (int done = 0; done < steps; done += sweep_width) {
        int count = steps - done < sweep_width ? steps - done : sweep_width;
        int32_t q[sweep_width];
        sweep(cell, len, count, q);
        for (int s = 0; s < count; s++)
            values[done + s] = static_cast<uint8_t>(q[s]);
    }
}
