#include "stream/pigenerator.h"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace stream {

namespace {

// L = 10*n/3 cells. The product is formed in unsigned arithmetic so that it
// cannot overflow; within 0..max_digit_count it never wraps.
std::size_t cell_count(int32_t n)
{
    // A negative count does not reliably give a negative L once 10*n wraps
    // (n = -2^31 gives L = 0), so it is refused outright.
    if (n < 0 || n > max_digit_count)
        throw std::length_error("pigenerator: digit count outside 0.." + std::to_string(max_digit_count));
    int32_t len = static_cast<int32_t>(static_cast<uint32_t>(n) * 10u) / 3;
    return static_cast<std::size_t>(len);
}

}  // namespace

pigenerator::pigenerator(int32_t n) : pigenerator(n, nullptr, nullptr) {}

pigenerator::pigenerator(int32_t n, step_observer observer, void *context)
    : remainders_(cell_count(n), 2),
      digit_count_(n),
      carry_(batch_carry_entries),
      ahead_(max_batch_steps),
      observer_(observer),
      observer_context_(context)
{
}

// The value of the next step, from the steps run ahead; when none is left a
// new batch runs, on the path chosen for this processor. A batch never runs
// more steps than the calls still to come need at the least: one for this
// call, and one for each later call that finds no held nine to pay out. So
// n+1 calls run exactly the steps that a generator running one step at a time
// would, and leave the array as it would.
int32_t pigenerator::next_step_value()
{
    if (next_ahead_ == ahead_count_) {
        int32_t later_calls = digit_count_ + 1 - calls_;
        int32_t needed = 1 + (later_calls > held_nines_ ? later_calls - held_nines_ : 0);
        int32_t count = needed < max_batch_steps ? needed : max_batch_steps;
        batch_part part{observer_, observer_context_, steps_run_, count};
        const batch_progress progress{batch_part::report, &part};
        chosen_path().batch(remainders_.data(), static_cast<int32_t>(remainders_.size()), count, ahead_.data(),
                            carry_.data(), observer_ != nullptr ? &progress : nullptr);
        if (observer_ != nullptr) {
            steps_run_ += count;
            observer_(observer_context_, steps_run_, true);
        }
        next_ahead_ = 0;
        ahead_count_ = count;
    }
    return ahead_[static_cast<std::size_t>(next_ahead_++)];
}

char pigenerator::nextdigit()
{
    // calls_ never passes digit_count_ + 1 <= max_digit_count + 1.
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

}  // namespace stream
