// The integer sweep: exact on every processor, and the reference the vector
// paths are tested against.
#include "sweep_paths.h"

namespace {

// The integer sweep. One step multiplies the mixed-radix number by 10 and
// normalises it, top term first: cell k (term i = len-k, multiplier i,
// denominator 2i-1) takes x = carry*i + 10*cell[k], keeps x mod 2i-1 and hands
// the quotient on. The last cell (term 1, denominator 1) keeps the units of
// its x and the step's value is the tens.
//
// A step's division at a cell waits for the quotient from the cell above, so
// one step at a time leaves the divider idle most of the time. Up to
// group_steps consecutive steps therefore sweep the array together, step s
// one cell behind step s-1: on diagonal j, step s works on cell j-s. There it
// finds step s-1's new value of the cell (diagonal j-1) and its own carry
// from the cell above (its previous cell), so the divisions of a diagonal are
// independent and overlap. On the first and last count-1 diagonals some steps
// are outside the array; these corners are done with checked updates.
//
// Six steps measured a few percent ahead of four and eight with
// pi_stream_quiet against the plain loop (3.6 to 4 ns per cell update at
// 3,000 and 10,000 digits, 13 ns at one step); ten are slower again.
constexpr int group_steps = 6;

void sweep_group(int32_t *cell, int32_t len, int count, uint8_t *value)
{
    int32_t carry[group_steps];
    for (int s = 0; s < count; s++) {
        carry[s] = 0;
        value[s] = 0;
    }
    auto corner = [&](int32_t j) {
        for (int s = 0; s < count; s++) {
            int32_t k = j - s;
            if (k < 0 || k >= len)
                continue;
            int32_t multiplier = len - k;
            int32_t x = carry[s] * multiplier + 10 * cell[k];
            if (k == len - 1) {
                cell[k] = x % 10;
                value[s] = static_cast<uint8_t>(x / 10);
            } else {
                int32_t denominator = 2 * multiplier - 1;
                carry[s] = x / denominator;
                cell[k] = x % denominator;
            }
        }
    };

    int32_t j = 0;
    for (; j < count - 1; j++)
        corner(j);
    // Every step inside the array and above the last cell. Step s's multiplier
    // and denominator on diagonal j are those of step 0 plus s and 2s.
    int32_t multiplier = len - j;
    int32_t denominator = 2 * multiplier - 1;
    for (; j <= len - 2; j++) {
        int32_t *diagonal = cell + j;
        for (int s = 0; s < count; s++) {
            int32_t x = carry[s] * (multiplier + s) + 10 * diagonal[-s];
            // Quotient and remainder of the same 32-bit operands: one division.
            carry[s] = x / (denominator + 2 * s);
            diagonal[-s] = x % (denominator + 2 * s);
        }
        multiplier -= 1;
        denominator -= 2;
    }
    for (; j <= len + count - 2; j++)
        corner(j);
}

}  // namespace

void integer_batch(int32_t *cells, int32_t len, int32_t steps, uint8_t *values)
{
    for (int32_t done = 0; done < steps; done += group_steps) {
        int32_t left = steps - done;
        sweep_group(cells, len, left < group_steps ? static_cast<int>(left) : group_steps, values + done);
    }
}
