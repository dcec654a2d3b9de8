// The integer sweep: exact on every processor, and the reference the vector
// paths are tested against.
#include "text/sweep_paths.h"

namespace text {

namespace {

// Steps that one integer sweep runs over the remainder array together. A
// step's update at a cell waits for the quotient of the cell above, so one
// step at a time leaves the processor idle most of the time; with several
// steps in flight their updates overlap; too many add work per tick or spill.
// Re-measure with cmake --build --preset default --target sweep_study &&
// build/default/bench/sweep_study.
constexpr int sweep_steps = 8;

// Cell i of the len cells: at array index i in the buffer and text forms,   // [form]
// at len-1-i in the stream form (the top term first).                       // [form]
inline int32_t &cell_at(int32_t *cell, int32_t len, int32_t i)
{
    static_cast<void>(len);  // [form]
    return cell[i];  // [form]
}

// One step's update of cell i, i >= 1, which has the multiplier i+1 and the
// divisor d = 2i+1: the remainder stays, the quotient is the carry for the
// cell below. reciprocal is 1/d as a double, rounded; the quotient comes
// from it with a multiply, where a division would bound the sweep.
//
// Exact: x = 10v + c(i+1) lies in [0, 2^31) (the signed 32-bit update does
// not overflow), and d >= 3. The reciprocal and the product, each rounded
// once (in double or, on x87, in a wider format first), make x*reciprocal
// x/d times a factor within 2^-51 of 1: it lies within (x/d)2^-51 < 2^-20/d
// of x/d. With x = qd + r, 0 <= r < d, x/d lies in [q, q + 1 - 1/d], so the
// estimate is below q+1 and above q-1: truncated, it is q or, only where it
// fell below q, q-1. Then x - (q-1)d = r + d >= d, and one comparison
// mends it.
//
// On x87 (32-bit x86 without SSE2 arithmetic) each conversion to an integer
// sets the rounding mode and back, which takes longer than the division:
// there the division stays.
#if defined(__i386__) && !defined(__SSE2_MATH__)
constexpr bool by_reciprocal = false;
#else
constexpr bool by_reciprocal = true;
#endif

inline void update_cell(int32_t &value, int32_t i, int32_t &carry, [[maybe_unused]] double reciprocal)
{
    const int32_t x = 10 * value + carry * (i + 1);
    const int32_t divisor = 2 * i + 1;
    if constexpr (by_reciprocal) {
        int32_t quotient = static_cast<int32_t>(static_cast<double>(x) * reciprocal);
        int32_t remainder = x - quotient * divisor;
        if (remainder >= divisor) {
            quotient += 1;
            remainder -= divisor;
        }
        value = remainder;
        carry = quotient;
    } else {
        value = x % divisor;
        carry = x / divisor;
    }
}

inline double reciprocal_of(int32_t i) { return 1.0 / (2 * i + 1); }

// Cell 0 (multiplier 1, divisor 1) ends a step: it keeps the units of what
// arrives there, and the tens are the step's value.
inline uint8_t end_step(int32_t &cell0, int32_t carry)
{
    const int32_t x = 10 * cell0 + carry;
    cell0 = x % 10;
    return static_cast<uint8_t>(x / 10);
}

// The ticks from t on (t >= count-1) at which all count steps are on cells
// 1 to len-1, with count known to the compiler, which keeps the carries and
// reciprocals in registers; returns the tick after them. The reciprocal of
// a cell's divisor is found once, when step 0 comes to it, and handed down
// with the cell to the steps that follow.
template <int count>
int32_t full_ticks(int32_t *cell, int32_t len, int32_t t, int32_t *carry)
{
    // Before each tick, reciprocal[s] (s < count-1) belongs to the cell
    // step s+1 comes to.
    double reciprocal[count] = {};
    int32_t c[count];
    for (int s = 0; s < count; s++) {
        c[s] = carry[s];
        if (t <= len - 2)
            reciprocal[s] = reciprocal_of(len - t + s);
    }
    for (; t <= len - 2; t++) {
        const int32_t low = len - 1 - t;
        for (int s = count - 1; s >= 1; s--)
            reciprocal[s] = reciprocal[s - 1];
        reciprocal[0] = reciprocal_of(low);
        for (int s = 0; s < count; s++)
            update_cell(cell_at(cell, len, low + s), low + s, c[s], reciprocal[s]);
    }
    for (int s = 0; s < count; s++)
        carry[s] = c[s];
    return t;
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
                update_cell(cell_at(cell, len, i), i, carry[s], reciprocal_of(i));
        }
    };

    int32_t t = 0;
    for (; t < count - 1; t++)
        ramp_tick(t);
    // Every step at a cell from 1 to len-1.
    if (count == sweep_steps) {
        t = full_ticks<sweep_steps>(cell, len, t, carry);
    } else {
        for (; t <= len - 2; t++) {
            const int32_t low = len - 1 - t;
            for (int s = 0; s < count; s++)
                update_cell(cell_at(cell, len, low + s), low + s, carry[s], reciprocal_of(low + s));
        }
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

}  // namespace text
