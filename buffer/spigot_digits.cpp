#include "buffer/spigot_digits.h"

#include <cstdlib>
#include <cstring>

#include "buffer/sweep_paths.h"

namespace buffer {

void spigot_digits(int32_t n, char *text)
{
    spigot_digits_observed(n, text, nullptr, nullptr);
}

void spigot_digits_observed(int32_t n, char *text, step_observer observer, void *context)
{
    // L = 10*n/3 with 32-bit wrap-around for 10*n, formed without signed overflow.
    int32_t len = static_cast<int32_t>(static_cast<uint32_t>(n) * 10u) / 3;
    // One allocation holds what the batches work in: the carry buffer, the
    // remainder array and the step values of a batch.
    float *carry = nullptr;
    int32_t *cell = nullptr;
    uint8_t *values = nullptr;
    if (n > 0) {
        std::size_t cells = len > 0 ? static_cast<std::size_t>(len) : 0;
        void *work = std::malloc(batch_carry_entries * sizeof(float) + cells * sizeof(int32_t) + max_batch_steps);
        if (work == nullptr) {
            text[0] = '\0';
            return;
        }
        carry = static_cast<float *>(work);
        cell = reinterpret_cast<int32_t *>(carry + batch_carry_entries);
        values = reinterpret_cast<uint8_t *>(cell + cells);
        for (std::size_t i = 0; i < cells; i++)
            cell[i] = 2;
    }

    // The path is chosen once, from what the processor supports.
    batch_function run_batch = chosen_path().batch;
    int32_t predigit = 0;
    int32_t nines = 0;
    int32_t p = 0;
    for (int32_t done = 0; done < n;) {
        int32_t count = n - done < max_batch_steps ? n - done : max_batch_steps;
        batch_part part{observer, context, done, count};
        const batch_progress progress{batch_part::report, &part};
        run_batch(cell, len, count, values, carry, observer != nullptr ? &progress : nullptr);
        done += count;
        if (observer != nullptr)
            observer(context, done, true);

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
    std::free(carry);
}

}  // namespace buffer
