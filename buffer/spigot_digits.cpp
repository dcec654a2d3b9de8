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

    // The path is chosen once, from what the processor supports.
    batch_function run_batch = chosen_path().batch;
    int32_t predigit = 0;
    int32_t nines = 0;
    int32_t p = 0;
    for (int32_t done = 0; done < n;) {
        int32_t count = n - done < max_batch_steps ? n - done : max_batch_steps;
        uint8_t values[max_batch_steps];
        run_batch(cell, len, count, values);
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
    std::free(cell);
}

}  // namespace buffer
