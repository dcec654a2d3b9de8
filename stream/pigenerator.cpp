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

}  // namespace

pigenerator::pigenerator(int32_t n) : remainders_(cell_count(n), 2), digit_count_(n) {}

// Multiplies the mixed-radix number by 10 and normalises it, top term first.
// The step's value goes to last_quotient_ and its remainder modulo 10 stays
// in the last cell (term 1).
void pigenerator::step()
{
    int32_t multiplier = static_cast<int32_t>(remainders_.size());
    int32_t denominator = 2 * multiplier - 1;
    int32_t carry = 0;
    for (int32_t &cell : remainders_) {
        int32_t x = carry * multiplier + 10 * cell;
        // Quotient and remainder of the same 32-bit operands: one division.
        carry = x / denominator;
        cell = x % denominator;
        multiplier -= 1;
        denominator -= 2;
    }
    remainders_.back() = carry % 10;
    last_quotient_ = carry / 10;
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

    step();
    while (last_quotient_ == 9) {
        held_nines_++;
        step();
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
