#include "pigenerator.h"

#include <cstddef>
#include <stdexcept>

namespace {

// L = 10*n/3 cells. The product is formed in unsigned arithmetic so that it
// cannot overflow; within 0..max_exact_count it never wraps.
std::size_t cell_count(int32_t n)
{
    // A negative count does not reliably give a negative L once 10*n wraps
    // (n = -2^31 gives L = 0), so it is refused outright.
    if (n < 0 || n > max_exact_count)
        throw std::length_error("pigenerator: digit count outside 0..16953818");
    int32_t len = static_cast<int32_t>(static_cast<uint32_t>(n) * 10u) / 3;
    return static_cast<std::size_t>(len);
}

// One step multiplies the mixed-radix number by 10 and normalises it, top term
// first: cell k (term i = len-k, multiplier i, denominator 2i-1) takes
// x = carry*i + 10*cell[k], keeps x mod 2i-1 and hands the quotient on. The
// last cell (term 1, denominator 1) keeps the units of its x and the step's
// value is the tens.
//
// A step's division at a cell waits for the quotient from the cell above, so
// one step at a time leaves the divider idle most of the time. S consecutive
// steps therefore sweep the array together, step s one cell behind step s-1:
// on diagonal j, step s works on cell j-s. There it finds step s-1's new value
// of the cell (diagonal j-1) and its own carry from the cell above (its
// previous cell), so the S divisions of a diagonal are independent and
// overlap. On the first S-1 diagonals the later steps have not reached the
// array yet, on the last S-1 the earlier ones have left it; these corners are
// done with checked updates.
//
// pigenerator sweeps six steps at a time. Measured with pi_stream_quiet against
// the plain loop: 13 ns per cell update at one step; four to eight steps all
// give 3.6 to 4 ns at 3,000 and 10,000 digits, six by a few percent the least;
// ten are slower again.
template <int S>
void sweep(int32_t *cell, int32_t len, int32_t *value)
{
    int32_t carry[S];
    for (int s = 0; s < S; s++) {
        carry[s] = 0;
        value[s] = 0;
    }
    auto corner = [&](int32_t j) {
        for (int s = 0; s < S; s++) {
            int32_t k = j - s;
            if (k < 0 || k >= len)
                continue;
            int32_t multiplier = len - k;
            int32_t x = carry[s] * multiplier + 10 * cell[k];
            if (k == len - 1) {
                cell[k] = x % 10;
                value[s] = x / 10;
            } else {
                int32_t denominator = 2 * multiplier - 1;
                carry[s] = x / denominator;
                cell[k] = x % denominator;
            }
        }
    };

    int32_t j = 0;
    for (; j < S - 1; j++)
        corner(j);
    // Every step inside the array and above the last cell. Step s's multiplier
    // and denominator on diagonal j are those of step 0 plus s and 2s.
    int32_t multiplier = len - j;
    int32_t denominator = 2 * multiplier - 1;
    for (; j <= len - 2; j++) {
        int32_t *diagonal = cell + j;
        for (int s = 0; s < S; s++) {
            int32_t x = carry[s] * (multiplier + s) + 10 * diagonal[-s];
            // Quotient and remainder of the same 32-bit operands: one division.
            carry[s] = x / (denominator + 2 * s);
            diagonal[-s] = x % (denominator + 2 * s);
        }
        multiplier -= 1;
        denominator -= 2;
    }
    for (; j <= len + S - 2; j++)
        corner(j);
}

// Runs count steps, 1 to S, in one sweep.
template <int S>
void run_steps(int32_t *cell, int32_t len, int32_t count, int32_t *value)
{
    if constexpr (S > 1) {
        if (count < S) {
            run_steps<S - 1>(cell, len, count, value);
            return;
        }
    }
    sweep<S>(cell, len, value);
}

}  // namespace

pigenerator::pigenerator(int32_t n) : remainders_(cell_count(n), 2), digit_count_(n) {}

// The value of the next step, from the steps run ahead; when none is left a
// new sweep runs. A sweep never runs more steps than the calls still to come
// need at the least: one for this call, and one for each later call that finds
// no held nine to pay out. So n+1 calls run exactly the steps that a generator
// running one step at a time would, and leave the array as it would.
int32_t pigenerator::next_step_value()
{
    if (next_ahead_ == ahead_count_) {
        int32_t later_calls = digit_count_ + 1 - calls_;
        int32_t needed = 1 + (later_calls > held_nines_ ? later_calls - held_nines_ : 0);
        int32_t count = needed < steps_per_sweep ? needed : steps_per_sweep;
        run_steps<steps_per_sweep>(remainders_.data(), static_cast<int32_t>(remainders_.size()),
                                   count, ahead_.data());
        next_ahead_ = 0;
        ahead_count_ = count;
    }
    return ahead_[static_cast<std::size_t>(next_ahead_++)];
}

char pigenerator::nextdigit()
{
    // calls_ never passes digit_count_ + 1 <= max_exact_count + 1.
    if (calls_ > digit_count_)
        throw std::out_of_range("Too many calls to nextdigit()");
    calls_++;

    // No cells: the text is the first predigit alone.
    if (digit_count_ == 0)
        return static_cast<char>('0' + predigit_);

    if (held_nines_ > 0) {
        held_nines_--;
        return last_quotient_ == 10 ? '0' : '9';
    }

    last_quotient_ = next_step_value();
    while (last_quotient_ == 9) {
        held_nines_++;
        last_quotient_ = next_step_value();
    }
    char digit;
    if (last_quotient_ == 10) {
        // The carry raises the predigit; the held nines turn into zeros.
        digit = static_cast<char>('0' + predigit_ + 1);
        predigit_ = 0;
    } else {
        digit = static_cast<char>('0' + predigit_);
        predigit_ = last_quotient_;
    }
    return digit;
}
