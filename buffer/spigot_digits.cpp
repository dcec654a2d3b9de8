#include "spigot_digits.h"

#include <cstdlib>
#include <cstring>

namespace {

// Steps that sweep the remainder array together. A step's division at a cell
// waits for the quotient from the cell above, so one step at a time leaves the
// divider idle most of the time; with several steps in flight their divisions
// overlap. Measured with bench/sweep_study.cpp: four steps take the time per
// update from 13 ns to under 4, eight were the best, by a few percent; past
// eight it grows again.
constexpr int steps_per_sweep = 8;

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

// Runs S consecutive steps over the len cells in one skewed sweep and stores
// their values in q[0..S-1].
//
// Step s lags one cell behind step s-1: on diagonal k, step s works on cell
// len-1-k+s. There it finds step s-1's new value of the cell (diagonal k-1)
// and its own carry from the cell above (its previous cell), so the S updates
// of a diagonal are independent of each other. Diagonals 0..S-2 start the
// later steps at the top, the last ones take the later steps down to cell 0
// after the earlier ones have finished; on these corners some steps fall
// outside the array, and cell 0 ends each step in turn, so step s+1 sees the
// units that step s left there.
template <int S>
void sweep(int32_t *cell, int32_t len, int32_t *q)
{
    int32_t carry[S];
    for (int s = 0; s < S; s++) {
        carry[s] = 0;
        q[s] = 0;  // the value of a step over no cells
    }
    auto corner = [&](int32_t k) {
        for (int s = 0; s < S; s++) {
            int32_t i = len - 1 - k + s;
            if (i >= 0 && i < len)
                update(cell, i, carry[s], q[s]);
        }
    };

    int32_t k = 0;
    for (; k < S - 1; k++)
        corner(k);
    // Every step inside the array and above cell 0.
    for (; k <= len - 2; k++) {
        int32_t top = len - 1 - k;
        for (int s = 0; s < S; s++) {
            int32_t i = top + s;
            int32_t x = 10 * cell[i] + (i + 1) * carry[s];
            int32_t d = 2 * i + 1;
            cell[i] = x % d;
            carry[s] = x / d;
        }
    }
    for (; k <= len + S - 2; k++)
        corner(k);
}

// Runs count steps, 1 to S, in one sweep: the last sweep of a call gets the
// steps that are left.
template <int S>
void run_steps(int32_t *cell, int32_t len, int count, int32_t *q)
{
    if constexpr (S > 1) {
        if (count < S) {
            run_steps<S - 1>(cell, len, count, q);
            return;
        }
    }
    sweep<S>(cell, len, q);
}

}  // namespace

void spigot_digits(int32_t n, char *text)
{
    // L = 10*n/3 with 32-bit wrap-around for 10*n, formed without signed overflow.
    int32_t len = static_cast<int32_t>(static_cast<uint32_t>(n) * 10u) / 3;
    int32_t *cell = nullptr;
    if (len > 0) {
        cell = static_cast<int32_t *>(std::malloc(static_cast<std::size_t>(len) * sizeof *cell));
        if (cell == nullptr) {
            text[0] = '\0';
            return;
        }
        for (int32_t i = 0; i < len; i++)
            cell[i] = 2;
    }

    int32_t predigit = 0;
    int32_t nines = 0;
    int32_t p = 0;
    for (int32_t done = 0; done < n;) {
        int count = n - done < steps_per_sweep ? static_cast<int>(n - done) : steps_per_sweep;
        int32_t values[steps_per_sweep];
        run_steps<steps_per_sweep>(cell, len, count, values);
        done += count;

        // The values release digits in step order.
        for (int s = 0; s < count; s++) {
            int32_t q = values[s];
            if (q == 9) {
                nines++;
                continue;
            }
            if (q == 10) {
                text[p] = static_cast<char>('0' + predigit + 1);
                std::memset(text + p + 1, '0', static_cast<std::size_t>(nines));
                predigit = 0;
            } else {
                text[p] = static_cast<char>('0' + predigit);
                std::memset(text + p + 1, '9', static_cast<std::size_t>(nines));
                predigit = q;
            }
            p += nines + 1;
            nines = 0;
        }
    }
    text[p] = static_cast<char>('0' + predigit);
    text[p + 1] = '\0';
    std::free(cell);
}
