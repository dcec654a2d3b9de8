// pi_plain_quiet: the baseline of the benchmark. It computes the digit text of
// the buffer programs for #DIGITS digits with the plain spigot, one whole pass
// over the remainder array per step, and drops it. Same arithmetic (signed
// 32 bits, one division with remainder per cell and step), same memory (the
// remainder array and the text), same compiler and flags as the quiet programs.
//
// usage: pi_plain_quiet #DIGITS
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "buffer/sweep_paths.h"  // max_digit_count

#include "plain_loop.h"

namespace {

void plain_digits(int32_t n, char *text, int32_t *cell, int32_t len)
{
    for (int32_t i = 0; i < len; i++)
        cell[i] = 2;
    int32_t predigit = 0;
    int32_t nines = 0;
    int32_t p = 0;
    for (int32_t step = 0; step < n; step++) {
        int32_t q = plain_step(cell, len);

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
    text[p] = static_cast<char>('0' + predigit);
    text[p + 1] = '\0';
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: pi_plain_quiet #DIGITS\n");
        return 1;
    }
    int32_t n = std::atoi(argv[1]);
    if (n < 0 || n > buffer::max_digit_count) {
        std::fprintf(stderr, "#DIGITS must lie in 0..%d\n", buffer::max_digit_count);
        return 1;
    }
    int32_t len = 10 * n / 3;
    char *text = static_cast<char *>(std::malloc(static_cast<std::size_t>(n) + 2));
    int32_t *cell = static_cast<int32_t *>(std::malloc(static_cast<std::size_t>(len) * sizeof *cell + 1));
    if (text == nullptr || cell == nullptr) {
        std::fprintf(stderr, "Out of memory\n");
        return 1;
    }
    plain_digits(n, text, cell, len);
    // The text is dropped, but the compiler must take it as read, so that no
    // part of the computation can be left out.
    __asm__ __volatile__("" : : "r"(text) : "memory");
    std::free(cell);
    std::free(text);
    return 0;
}
