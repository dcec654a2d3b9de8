// Why the ends of each quotient's run suffice: for a fixed multiplier and
// shift, floor(x*M / 2^(32+s)) never decreases as x grows. If it is k at
// x = k*d and at x = (k+1)*d - 1, it is k at every x between, and the
// remainder x - k*d, formed exactly modulo 2^32 and below 2^31, is right
// there too. The x of a cell run from 0 to 19d - 1 (v <= 2i, c <= 18:
// 10*2i + 18(i+1) = 19d - 1), which the runs k = 0..18 cover.
#include "int32_checks.h"

#include "int32_rules.h"

#include <cstdio>
#include <initializer_list>
#include <mutex>

namespace quotient {
namespace {

void report(tally &t, int32_t i, uint32_t x, const char *what, uint32_t got, uint32_t want)
{
    if (t.printed.fetch_add(1, std::memory_order_relaxed) >= 5)
        return;
    std::lock_guard<std::mutex> lock(t.print);
    std::printf("  %s wrong: cell %d (d = %lld), x = %lu: %s = %lu (want %lu)\n", t.label.c_str(), i,
                2 * static_cast<long long>(i) + 1, static_cast<unsigned long>(x), what,
                static_cast<unsigned long>(got), static_cast<unsigned long>(want));
    std::fflush(stdout);
}

}  // namespace

void check_int32(const int32_row &row, int32_t first, int32_t last, uint64_t &pairs, uint64_t &wrong, tally &t)
{
    for (int32_t i = first; i <= last; i++) {
        const int64_t d = 2 * static_cast<int64_t>(i) + 1;
        const uint32_t ud = static_cast<uint32_t>(d);
        // The largest x, in the kernel's 32-bit arithmetic and exactly.
        const uint32_t top = dividend(static_cast<uint32_t>(2 * static_cast<int64_t>(i)), i, 18);
        pairs += 38;
        if (static_cast<int64_t>(top) != 19 * d - 1 || top > 0x7fffffffu) {
            wrong++;
            report(t, i, top, "the largest x leaves the signed 32-bit range; x", top, 0x7fffffffu);
            continue;
        }
        const int32_constants k = row.constants(static_cast<int32_t>(d));
        if (k.shift < 0 || k.shift > 31) {
            wrong++;
            report(t, i, 0, "shift (0..31)", static_cast<uint32_t>(k.shift), 0);
            continue;
        }
        uint64_t bad = 0;
        for (uint32_t q = 0; q <= 18; q++) {
            const uint32_t low = q * ud, high = low + ud - 1;
            const int32_result a = multiply_high(low, ud, k), b = multiply_high(high, ud, k);
            bad += (a.q != q) + (a.rest != 0) + (b.q != q) + (b.rest != ud - 1);
        }
        if (bad != 0) [[unlikely]] {
            wrong += bad;
            for (uint32_t q = 0; q <= 18; q++)
                for (uint32_t x : {q * ud, q * ud + ud - 1}) {
                    const int32_result got = multiply_high(x, ud, k);
                    if (got.q != q)
                        report(t, i, x, "q", got.q, q);
                    else if (got.rest != x - q * ud)
                        report(t, i, x, "remainder", got.rest, x - q * ud);
                }
        }
    }
}

}  // namespace quotient
