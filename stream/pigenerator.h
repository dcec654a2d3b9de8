// The stream form of the Rabinowitz-Wagon spigot: a generator that yields the
// digit text of pi one character per call.
#pragma once

#include <cstdint>
#include <vector>

#include "stream/sweep_paths.h"

namespace stream {

// Told how far the steps have come: after each batch, with batch_end true,
// the steps run so far (n+1 in all, or a few more when the last calls find
// nines; none for n = 0); while a batch runs, with batch_end false, the steps
// run before it and the part of the batch finished, a fraction of a step
// included.
using step_observer = void (*)(void *context, double steps_done, bool batch_end);

// A generator for n digits: n+1 calls of nextdigit return "0" (the first
// predigit) and then the n digits that the spigot releases, "3" first. Every
// one of those calls computes, the last included: it pays out a held nine or
// runs steps until one releases the predigit, so the last digit is raised
// where its releasing step yields 10. Copies advance independently; nextdigit
// never allocates.
class pigenerator {
public:
    // Throws std::length_error for a count outside 0..max_digit_count, and
    // std::bad_alloc when the remainder array or the batch buffers beside it
    // cannot be had.
    explicit pigenerator(int32_t n);

    // As above, calling observer (when not null) with context as the steps
    // run; a copy calls the same observer for its own batches.
    pigenerator(int32_t n, step_observer observer, void *context);

    // The next character of the digit text, '0' to '9'. A call after the
    // first n+1 throws std::out_of_range: the array is too short to give more.
    char nextdigit();

private:
    int32_t next_step_value();

    std::vector<int32_t> remainders_;  // cell k holds term L-k: the top term first
    int32_t digit_count_;
    int32_t held_nines_ = 0;           // nines held behind the predigit, paid out one per call
    int32_t calls_ = 0;                // calls of nextdigit so far
    int32_t predigit_ = 0;             // 0 to 8
    int32_t last_quotient_ = 0;        // the value of the last step taken, 0 to 10

    // The carry buffer the batches work in (batch_carry_entries), on the heap
    // beside the remainder array.
    std::vector<float> carry_;

    // Steps run ahead in one batch whose values are not taken yet:
    // ahead_[next_ahead_] up to ahead_[ahead_count_ - 1], in step order
    // (max_batch_steps entries).
    std::vector<uint8_t> ahead_;
    int32_t next_ahead_ = 0;
    int32_t ahead_count_ = 0;

    step_observer observer_ = nullptr;
    void *observer_context_ = nullptr;
    int32_t steps_run_ = 0;
};

}  // namespace stream
