// pi_radix10k_quiet: the second baseline of the benchmark, the spigot as it
// is usually written, four digits per pass. The array holds the series in
// the mixed radix i/(2i-1) scaled by 10^4; each pass multiplies it by 10^4
// and its carry out of the bottom cell yields the next four digits. A pass
// no longer needs the top 14 cells (14 cells carry a little over four
// digits: each contributes log10(2) of one), so each pass is 14 cells shorter
// than the one before. 64-bit cells, since 10^4 times a cell outgrows 32 bits.
//
// It computes the first #DIGITS digits of pi ("3141..."), not the digit text
// of the buffer programs, and drops them; with --print it writes them to
// standard output. It is a speed reference only.
//
// usage: pi_radix10k_quiet #DIGITS [--print]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "buffer/sweep_paths.h"  // max_digit_count

namespace {

// Writes the first n digits of pi into text (4*ceil(n/4)+1 bytes), using
// cell as 14*ceil(n/4)+1 cells and group as ceil(n/4) of room.
void radix10k_digits(int32_t n, char *text, int64_t *cell, int64_t *group)
{
    const int64_t radix = 10000;
    int32_t passes = (n + 3) / 4;
    int32_t top = 14 * passes;
    for (int32_t i = 1; i <= top; i++)
        cell[i] = 2 * radix / 10;  // the 2 of every term, over the 10 of the first pass

    // group[k]: pass k's four digits; a group can reach 10^4 when the
    // previous pass's remainder and this pass's carry add up, and then the
    // excess is passed to the group before.
    int64_t held = 0;       // the remainder of the previous pass's carry
    int32_t k = 0;
    for (int32_t c = top; c > 0; c -= 14) {
        int64_t d = 0;
        for (int32_t i = c; i > 0; i--) {
            int64_t g = 2 * i - 1;
            d += cell[i] * radix;
            cell[i] = d % g;
            d /= g;
            if (i > 1)
                d *= i - 1;
        }
        group[k++] = held + d / radix;
        held = d % radix;
    }
    for (int32_t j = k - 1; j > 0; j--)
        if (group[j] >= radix) {
            group[j] -= radix;
            group[j - 1]++;
        }
    // The first group is 3141: "3" and the three digits after it.
    char *p = text;
    for (int32_t j = 0; j < k; j++, p += 4)
        std::snprintf(p, 5, "%04d", static_cast<int>(group[j]));
    text[n] = '\0';
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: pi_radix10k_quiet #DIGITS [--print]\n");
        return 1;
    }
    int32_t n = std::atoi(argv[1]);
    if (n < 1 || n > buffer::max_digit_count) {
        std::fprintf(stderr, "#DIGITS must lie in 1..%d\n", buffer::max_digit_count);
        return 1;
    }
    int32_t passes = (n + 3) / 4;
    char *text = static_cast<char *>(std::malloc(static_cast<std::size_t>(passes) * 4 + 1));
    int64_t *cell = static_cast<int64_t *>(std::malloc((static_cast<std::size_t>(passes) * 14 + 1) * sizeof *cell));
    int64_t *group = static_cast<int64_t *>(std::malloc(static_cast<std::size_t>(passes) * sizeof *group));
    if (text == nullptr || cell == nullptr || group == nullptr) {
        std::fprintf(stderr, "Out of memory\n");
        return 1;
    }
    radix10k_digits(n, text, cell, group);
    if (argc > 2 && std::strcmp(argv[2], "--print") == 0)
        std::puts(text);
    // The text is dropped, but the compiler must take it as read.
    __asm__ __volatile__("" : : "r"(text) : "memory");
    std::free(group);
    std::free(cell);
    std::free(text);
    return 0;
}
