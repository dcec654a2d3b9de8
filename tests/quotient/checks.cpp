// Float rules: every x at each cell checked, x = q*d + r for q = 0..19 and
// every r below d. Double rules: at each cell x = 0, k*d - 1, k*d, k*d + 1
// for every k, and 39i + 19, the values at which a quotient is nearest to
// changing.
#include "checks.h"

#include "floor_rules.h"
#include "nearest_rules.h"

#include <cstdio>
#include <cstdlib>

namespace quotient {
namespace {

void report_wrong(tally &t, int32_t i, int64_t x, result got, int64_t want_q, double want_rest)
{
    // Past the first few, a wrong pair costs one atomic increment: beyond a
    // rule's range wrong pairs can be many.
    if (t.printed.fetch_add(1, std::memory_order_relaxed) >= 5)
        return;
    std::lock_guard<std::mutex> lock(t.print);
    const bool one_rest = got.rest == got.other_rest;
    std::printf("  %s wrong: cell %d (d = %lld), x = %lld: q = %.1f (want %lld), remainder = %.1f%s (want %.1f)\n",
                t.label.c_str(), i, 2 * static_cast<long long>(i) + 1, static_cast<long long>(x), got.q,
                static_cast<long long>(want_q), one_rest ? got.rest : got.other_rest,
                one_rest ? "" : " fused", want_rest);
    std::fflush(stdout);
}

template <class T>
T wanted_rest(remainder_kind kind, int64_t r, int32_t i)
{
    return kind == remainder_kind::minus_i ? static_cast<T>(r - i) : static_cast<T>(r) + T(0.5);
}

// The wrong pairs of cell i at quotient q, r = 0..r_top; counted first in a
// loop the compiler can vectorize, then, if any, found again and reported.
template <result (*rule)(int64_t, int32_t, const divisor<float> &), remainder_kind kind>
inline __attribute__((always_inline)) uint64_t float_row(int32_t i, int32_t q, int32_t r_top, const divisor<float> &dv)
{
    const int32_t d = 2 * i + 1;
    const float want_q = static_cast<float>(q);
    uint64_t bad = 0;
    for (int32_t r = 0; r <= r_top; r++) {
        const result got = rule(static_cast<int64_t>(q) * d + r, i, dv);
        const float want_rest = wanted_rest<float>(kind, r, i);
        bad += static_cast<float>(got.q) != want_q || static_cast<float>(got.rest) != want_rest ||
               static_cast<float>(got.other_rest) != want_rest;
    }
    return bad;
}

template <result (*rule)(int64_t, int32_t, const divisor<float> &), remainder_kind kind>
void report_float_row(int32_t i, int32_t q, int32_t r_top, const divisor<float> &dv, tally &t)
{
    const int32_t d = 2 * i + 1;
    for (int32_t r = 0; r <= r_top; r++) {
        const result got = rule(static_cast<int64_t>(q) * d + r, i, dv);
        const float want_rest = wanted_rest<float>(kind, r, i);
        if (static_cast<float>(got.q) != static_cast<float>(q) || static_cast<float>(got.rest) != want_rest ||
            static_cast<float>(got.other_rest) != want_rest)
            report_wrong(t, i, static_cast<int64_t>(q) * d + r, got, q, want_rest);
    }
}

// Cell i, every x: x = q*d + r for q = 0..19 and every r below d (r <= i for
// q = 19, so that x <= 39i + 19).
template <result (*rule)(int64_t, int32_t, const divisor<float> &), remainder_kind kind>
inline __attribute__((always_inline)) void float_cell_body(int32_t i, uint64_t &pairs, uint64_t &wrong, tally &t)
{
    const divisor<float> dv = divisor_of<float>(i);
    for (int32_t q = 0; q <= 19; q++) {
        const int32_t r_top = q < 19 ? 2 * i : i;
        const uint64_t bad = float_row<rule, kind>(i, q, r_top, dv);
        if (bad != 0) [[unlikely]] {
            wrong += bad;
            report_float_row<rule, kind>(i, q, r_top, dv, t);
        }
        pairs += static_cast<uint64_t>(r_top) + 1;
    }
}

template <result (*rule)(int64_t, int32_t, const divisor<float> &), remainder_kind kind>
void float_cell(int32_t i, uint64_t &pairs, uint64_t &wrong, tally &t)
{
    float_cell_body<rule, kind>(i, pairs, wrong, t);
}

// The same compiled for x86 processors with AVX2, whose wider vectors run
// the loops faster: the same operations, the same roundings. main takes it
// when the processor has AVX2.
#if defined(__x86_64__) || defined(__i386__)
template <result (*rule)(int64_t, int32_t, const divisor<float> &), remainder_kind kind>
__attribute__((target("avx2"))) void float_cell_avx2(int32_t i, uint64_t &pairs, uint64_t &wrong, tally &t)
{
    float_cell_body<rule, kind>(i, pairs, wrong, t);
}
#else
template <result (*rule)(int64_t, int32_t, const divisor<float> &), remainder_kind kind>
void float_cell_avx2(int32_t i, uint64_t &pairs, uint64_t &wrong, tally &t)
{
    float_cell_body<rule, kind>(i, pairs, wrong, t);
}
#endif

// Cell i: x = 0, k*d - 1, k*d, k*d + 1 for every k, and 39i + 19.
template <result (*rule)(int64_t, int32_t, const divisor<double> &), remainder_kind kind>
void double_cell(int32_t i, uint64_t &pairs, uint64_t &wrong, tally &t)
{
    const int64_t d = 2 * static_cast<int64_t>(i) + 1, top = 39 * static_cast<int64_t>(i) + 19;
    const divisor<double> dv = divisor_of<double>(i);
    int64_t last = -1;
    auto check = [&](int64_t x) {
        if (x <= last || x < 0 || x > top)
            return;
        last = x;
        pairs++;
        const result got = rule(x, i, dv);
        const double want_rest = wanted_rest<double>(kind, x % d, i);
        if (got.q != static_cast<double>(x / d) || got.rest != want_rest || got.other_rest != want_rest) {
            wrong++;
            report_wrong(t, i, x, got, x / d, want_rest);
        }
    };
    for (int64_t k = 0; k * d - 1 <= top; k++) {
        check(k * d - 1);
        check(k * d);
        check(k * d + 1);
    }
    check(top);
}

template <result (*float_rule)(int64_t, int32_t, const divisor<float> &),
          result (*double_rule)(int64_t, int32_t, const divisor<double> &), remainder_kind kind>
constexpr emulation_entry entry(emulation rule, const char *name)
{
    return {rule, name, float_cell<float_rule, kind>, float_cell_avx2<float_rule, kind>,
            double_cell<double_rule, kind>};
}

const emulation_entry emulations[] = {
    entry<nearest_unfused<float>, nearest_unfused<double>, remainder_kind::minus_i>(emulation::nearest_unfused,
                                                                                     "nearest, not fused"),
    entry<nearest_fused<float>, nearest_fused<double>, remainder_kind::minus_i>(emulation::nearest_fused,
                                                                                 "nearest, fused"),
    entry<floor_half<float>, floor_half<double>, remainder_kind::plus_half>(emulation::floor_half,
                                                                           "floor of x + 1/2"),
    entry<floor_half_down_fused<float>, floor_half_down_fused<double>, remainder_kind::plus_half>(
        emulation::floor_half_down_fused, "floor of x + 1/2 by one fma toward -inf"),
};

}  // namespace

const emulation_entry &entry_of(emulation rule)
{
    for (const emulation_entry &e : emulations)
        if (e.rule == rule)
            return e;
    std::fprintf(stderr, "quotient_check: a rule without an emulation\n");
    std::exit(2);
}

bool avx2_here()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

}  // namespace quotient
