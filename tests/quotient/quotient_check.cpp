// quotient_check: the floating-point quotient rules of the vector kernels of
// the three forms, checked against exact integer division. For every kernel
// row of each form's path table it reads the rule of the float blocks, the
// rule of the double blocks and the last cell a float block may hold, and
// runs each distinct (rule, range) once with a scalar emulation of that rule,
// written with the same roundings as the kernels.
//
// At cell i the divisor is d = 2i+1, and the kernels divide 0 <= x <= 39i + 19
// (10 times a value below d, plus i+1 times a carry of at most 19). A rule is
// right at (i, x) when it gives the quotient q = x / d and the remainder the
// rule holds for r = x % d (r - i, or r + 1/2).
//
// Float rules: every x at every cell checked. Bounded (the default, the CTest
// test): the top cells of the range, and a random sample of the cells below;
// --full: every cell 1..last_float_cell.
// Double rules: at each cell checked, x = 0, k*d - 1, k*d, k*d + 1 for every
// k, and 39i + 19, the values at which a quotient is nearest to changing.
// Bounded: the lowest and the highest cells up to two beyond the top cell of
// the largest count, and a random sample between; --full: every cell.
//
//   quotient_check [--full] [--reduced | --emulated] [--threads N] [--top N] [--sample N] [--rule TEXT]
//
// --reduced (under Wine or the sanitizers) and --emulated (under qemu, where
// floating point is emulated and runs far slower): fewer cells, said in the
// output. --threads N: worker threads (2 unless given). --top N: the top N
// cells of each float range, --sample N: random cells below them (bounded
// runs).
// --rule TEXT: only the checks whose printed name holds TEXT ("float",
// "fma toward", "stream sse2" ...). The full run of every rule:
//   build/default/tests/quotient/quotient_check --full --threads 8
// Prints per rule its range, the pairs checked, the wrong ones (the first few
// of them) and the time; exits with 1 if any pair is wrong.
//
// Built with -ffp-contract=off (and SSE arithmetic on 32-bit x86): every
// rounding is the one written here. A fused multiply-add is emulated from
// its exact result (rounded_product, fused_remainder) rather than taken from
// std::fma, which is not correctly rounded everywhere, and no thread changes
// its rounding mode.
#include "quotient_rows.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

static_assert(FLT_EVAL_METHOD == 0, "the emulations need float and double arithmetic in their own precision");
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

namespace {

// The largest count, 16,953,818 digits, has 56,512,726 cells (0..56,512,725);
// the double rules are checked two cells beyond.
constexpr int32_t double_top_cell = 56512727;

// ---- The emulations -------------------------------------------------------

// A divisor d = 2i+1 and fl(1/d), correctly rounded to nearest, also as
// inv = m / 2^(k-1) with an integer m (k - 1 >= 1: d > 1; cell 0, d = 1,
// has m = 2^(p-1), k = p).
template <class T>
struct divisor {
    T d, inv;
    uint64_t m;
    int k;
};

template <class T>
divisor<T> divisor_of(int32_t i)
{
    divisor<T> dv{};
    dv.d = static_cast<T>(2 * static_cast<int64_t>(i) + 1);
    dv.inv = T(1) / dv.d;
    int exponent = 0;
    const T fraction = std::frexp(dv.inv, &exponent);  // inv = fraction * 2^exponent, fraction in [1/2, 1)
    constexpr int p = std::numeric_limits<T>::digits;
    dv.m = static_cast<uint64_t>(std::ldexp(fraction, p));
    dv.k = p - exponent + 1;
    return dv;
}

// An unsigned 128-bit integer, enough for a*m below: the double rules' half
// integers need 35 bits, m 53.
struct u128 {
    uint64_t hi, lo;
};

inline u128 multiply(uint64_t a, uint64_t b)
{
    const uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xffffffffu)};
}

// floor(n / 2^k), and how the rest n mod 2^k compares with 2^(k-1): -1, 0, 1
// (below, at, above one half), or -2 when it is 0. 1 <= k < 128; the floor
// below 2^63.
inline uint64_t shift_down(u128 n, int k, int &rest)
{
    uint64_t floor = 0, rest_hi = 0, rest_lo = 0;
    if (k < 64) {
        floor = (n.hi << (64 - k)) | (n.lo >> k);
        rest_lo = n.lo & ((uint64_t{1} << k) - 1);
    } else {
        floor = k == 64 ? n.hi : n.hi >> (k - 64);
        rest_hi = k == 64 ? 0 : n.hi & ((uint64_t{1} << (k - 64)) - 1);
        rest_lo = n.lo;
    }
    // One half: 2^(k-1).
    const uint64_t half_hi = k - 1 >= 64 ? uint64_t{1} << (k - 1 - 64) : 0;
    const uint64_t half_lo = k - 1 >= 64 ? 0 : uint64_t{1} << (k - 1);
    if (rest_hi == 0 && rest_lo == 0)
        rest = -2;
    else if (rest_hi != half_hi)
        rest = rest_hi < half_hi ? -1 : 1;
    else
        rest = rest_lo == half_lo ? 0 : rest_lo < half_lo ? -1 : 1;
    return floor;
}

// The integer the exact a * fl(1/d) rounds to, for an integer or half-integer
// a: to nearest (ties to even), or toward minus infinity. This is what one
// fused multiply-add a*fl(1/d) + c does when c is 2^(p-1) or 1.5*2^(p-1) and
// the result stays in [2^(p-1), 2^p), where the format's numbers are the
// integers: it gives c + that integer. Written with integers, so that it
// holds on every system, whatever its std::fma (MinGW's for double on 32-bit
// x86 rounds twice).
enum class rounding { nearest, down };

template <class T>
int64_t rounded_product(T a, const divisor<T> &dv, rounding mode)
{
    if constexpr (std::numeric_limits<T>::digits == 24) {
        // Float: a needs 26 bits at most, fl(1/d) 24, so their product is
        // exact in double, and rounding it to an integer there is the one
        // rounding asked for (adding 1.5*2^52 for the nearest: |a*inv| is far
        // below 2^51).
        const double product = static_cast<double>(a) * static_cast<double>(dv.inv);
        return static_cast<int64_t>(mode == rounding::nearest ? (product + 6755399441055744.0) - 6755399441055744.0
                                                              : std::floor(product));
    }
    const T twice = a + a;  // exact: an integer
    const bool negative = twice < T(0);
    const uint64_t magnitude = static_cast<uint64_t>(negative ? -twice : twice);
    int rest = 0;
    // a * inv = (2a) * m / 2^k
    const uint64_t floor = shift_down(multiply(magnitude, dv.m), dv.k, rest);
    uint64_t up = 0;  // the magnitude rounded up rather than down
    if (mode == rounding::nearest)
        up = rest == 1 || (rest == 0 && (floor & 1u) != 0) ? 1 : 0;
    else
        up = negative && rest != -2 ? 1 : 0;
    const int64_t value = static_cast<int64_t>(floor + up);
    return negative ? -value : value;
}

// fma(q, -d, a) for an integer quotient q below 2^10 and an integer or
// half-integer a below 2^40: the exact a - q*d is a double, so one rounding
// to T follows, as in the fused multiply-add.
template <class T>
T fused_remainder(T q, T d, T a)
{
    return static_cast<T>(static_cast<double>(a) - static_cast<double>(q) * static_cast<double>(d));
}

// The quotient and the remainder as a rule computes them; a rule that
// stands for kernels with and without a fused remainder gives both.
struct result {
    double q, rest, other_rest;
};

// 1.5 * 2^(p-1): added to a value below 2^(p-2) in magnitude, it leaves the
// value rounded to an integer (the nearest, ties to even).
template <class T>
constexpr T round_shift = std::numeric_limits<T>::digits == 24 ? T(12582912.0) : T(6755399441055744.0);

// nearest: y = x - i, q = y*(1/d) rounded to the nearest integer by adding
// and subtracting round_shift; the remainder y - q*d = r - i.
template <class T>
result nearest_unfused(int64_t x, int32_t i, const divisor<T> &dv)
{
    const T y = static_cast<T>(x - i);
    const T product = y * dv.inv;
    const T q = (product + round_shift<T>) - round_shift<T>;
    const T minus_qd = q * -dv.d;
    const T rest = minus_qd + y;
    return {q, rest, rest};
}

// The same with the product and the sum in one fused multiply-add.
template <class T>
result nearest_fused(int64_t x, int32_t i, const divisor<T> &dv)
{
    const T y = static_cast<T>(x - i);
    const T q = static_cast<T>(rounded_product(y, dv, rounding::nearest));
    const T rest = fused_remainder(q, dv.d, y);
    return {q, rest, rest};
}

// floor of a half: x' = x + 1/2, q = floor(fl(x' * fl(1/d))) (SSE2 kernels
// truncate, the same for a product that is not negative), and the remainder
// x' - q*d = r + 1/2, both not fused (SSE2) and fused (the other sets).
template <class T>
result floor_half(int64_t x, int32_t, const divisor<T> &dv)
{
    const T xh = static_cast<T>(x) + T(0.5);
    const T q = std::floor(xh * dv.inv);
    const T minus_qd = q * -dv.d;
    return {q, minus_qd + xh, fused_remainder(q, dv.d, xh)};
}

// The floor of the exact x' * (1/d): one fused multiply-add with 2^(p-1)
// rounded toward minus infinity, 2^(p-1) subtracted; remainder fused.
template <class T>
result floor_half_down_fused(int64_t x, int32_t, const divisor<T> &dv)
{
    const T xh = static_cast<T>(x) + T(0.5);
    const T q = static_cast<T>(rounded_product(xh, dv, rounding::down));
    const T rest = fused_remainder(q, dv.d, xh);
    return {q, rest, rest};
}

// What a rule's remainder is for r = x % d at cell i.
enum class remainder_kind { minus_i, plus_half };

// ---- Tallies --------------------------------------------------------------

struct tally {
    std::atomic<uint64_t> pairs{0};
    std::atomic<uint64_t> wrong{0};
    std::atomic<int> printed{0};
    std::mutex print;
    std::string label;
};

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
bool avx2_here()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
template <result (*rule)(int64_t, int32_t, const divisor<float> &), remainder_kind kind>
__attribute__((target("avx2"))) void float_cell_avx2(int32_t i, uint64_t &pairs, uint64_t &wrong, tally &t)
{
    float_cell_body<rule, kind>(i, pairs, wrong, t);
}
#else
bool avx2_here()
{
    return false;
}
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

using float_check = void (*)(int32_t i, uint64_t &pairs, uint64_t &wrong, tally &t);
using double_check = void (*)(int32_t i, uint64_t &pairs, uint64_t &wrong, tally &t);

struct emulation_entry {
    emulation rule;
    const char *name;  // as printed
    float_check on_float;
    float_check on_float_avx2;  // the same where the processor has AVX2
    double_check on_double;
};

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

const emulation_entry &entry_of(emulation rule)
{
    for (const emulation_entry &e : emulations)
        if (e.rule == rule)
            return e;
    std::fprintf(stderr, "quotient_check: a rule without an emulation\n");
    std::exit(2);
}

// ---- Which cells ----------------------------------------------------------

struct bounds {
    bool full = false;
    bool reduced = false;
    bool emulated = false;
    std::string only;  // only the checks whose name holds this
    int threads = 2;
    int32_t float_top_cells = 2000;  // every x at the top cells of a float range
    int32_t float_sample = 200;      // and at this many random cells below
    int32_t double_edge_cells = 100000;
    int32_t double_sample = 1000000;
};

// The cells of a float range [1, last] a run checks, ascending.
std::vector<int32_t> float_cells(const bounds &b, int32_t last, uint32_t seed)
{
    std::vector<int32_t> cells;
    const int32_t below = std::max<int32_t>(1, last - b.float_top_cells + 1);
    if (b.full || below == 1) {
        for (int32_t i = 1; i <= last; i++)
            cells.push_back(i);
        return cells;
    }
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> cell(1, below - 1);
    for (int32_t n = 0; n < b.float_sample; n++)
        cells.push_back(cell(random));
    for (int32_t i = below; i <= last; i++)
        cells.push_back(i);
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

std::vector<int32_t> double_cells(const bounds &b, uint32_t seed)
{
    std::vector<int32_t> cells;
    if (b.full) {
        cells.resize(static_cast<std::size_t>(double_top_cell) + 1);
        for (int32_t i = 0; i <= double_top_cell; i++)
            cells[static_cast<std::size_t>(i)] = i;
        return cells;
    }
    for (int32_t i = 0; i < b.double_edge_cells; i++) {
        cells.push_back(i);
        cells.push_back(double_top_cell - i);
    }
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> cell(b.double_edge_cells, double_top_cell - b.double_edge_cells);
    for (int32_t n = 0; n < b.double_sample; n++)
        cells.push_back(cell(random));
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

std::string range_text(const std::vector<int32_t> &cells, int32_t first_every)
{
    std::string text = "cells " + std::to_string(cells.front()) + ".." + std::to_string(cells.back());
    if (first_every > cells.front())
        text += " (every cell from " + std::to_string(first_every) + ", " +
                std::to_string(std::count_if(cells.begin(), cells.end(), [&](int32_t i) { return i < first_every; })) +
                " below)";
    return text;
}

// ---- Running --------------------------------------------------------------

using cell_check = void (*)(int32_t i, uint64_t &pairs, uint64_t &wrong, tally &t);

bool run(const std::string &label, const std::string &range, const std::vector<int32_t> &cells, cell_check check,
         int threads)
{
    tally t;
    t.label = label;
    const auto start = std::chrono::steady_clock::now();
    const auto work = [&](int w) {
        uint64_t pairs = 0, wrong = 0;
        // Interleaved, so that every thread gets cells of every size.
        for (std::size_t n = static_cast<std::size_t>(w); n < cells.size(); n += static_cast<std::size_t>(threads))
            check(cells[n], pairs, wrong, t);
        t.pairs += pairs;
        t.wrong += wrong;
    };
    // One thread: this one (qemu-aarch64 does not start new threads here).
    if (threads == 1) {
        work(0);
    } else {
        std::vector<std::thread> workers;
        for (int w = 0; w < threads; w++)
            workers.emplace_back(work, w);
        for (std::thread &w : workers)
            w.join();
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("%s, %s: %llu pairs, %llu wrong, %.1f s\n", label.c_str(), range.c_str(),
                static_cast<unsigned long long>(t.pairs.load()), static_cast<unsigned long long>(t.wrong.load()),
                seconds.count());
    std::fflush(stdout);
    return t.wrong == 0;
}

int usage()
{
    std::fprintf(stderr, "usage: quotient_check [--full] [--reduced | --emulated] [--threads N] [--top N] "
                         "[--sample N] [--rule TEXT]\n");
    return 2;
}

bool read_count(const char *text, int32_t low, int32_t high, int32_t &value)
{
    char *end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < low || n > high)
        return false;
    value = static_cast<int32_t>(n);
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    bounds b;
    bool sample_given = false;
    for (int a = 1; a < argc; a++) {
        const std::string arg = argv[a];
        int32_t n = 0;
        if (arg == "--full") {
            b.full = true;
        } else if (arg == "--reduced") {
            b.reduced = true;
        } else if (arg == "--emulated") {
            b.emulated = true;
        } else if (arg == "--threads" && a + 1 < argc && read_count(argv[a + 1], 1, 1024, n)) {
            b.threads = n;
            a++;
        } else if (arg == "--top" && a + 1 < argc && read_count(argv[a + 1], 1, 100000000, n)) {
            b.float_top_cells = n;
            a++;
        } else if (arg == "--sample" && a + 1 < argc && read_count(argv[a + 1], 0, 100000000, n)) {
            b.float_sample = n;
            sample_given = true;
            a++;
        } else if (arg == "--rule" && a + 1 < argc) {
            b.only = argv[++a];
        } else {
            return usage();
        }
    }
    if (b.emulated && !b.full) {
        b.float_top_cells = std::min<int32_t>(b.float_top_cells, 20);
        b.float_sample = sample_given ? b.float_sample : 2;
        b.double_edge_cells = 2000;
        b.double_sample = 20000;
    } else if (b.reduced && !b.full) {
        b.float_top_cells = std::min<int32_t>(b.float_top_cells, 100);
        b.float_sample = sample_given ? b.float_sample : 20;
        b.double_edge_cells = 2000;
        b.double_sample = 20000;
    }

    // One check per distinct (rule, range); the rows that share it listed.
    struct check_item {
        bool on_float;
        emulation rule;
        int32_t last;  // the float range's last cell
        std::string rows;
    };
    std::vector<check_item> items;
    auto add = [&](bool on_float, emulation rule, int32_t last, const std::string &row) {
        for (check_item &item : items)
            if (item.on_float == on_float && item.rule == rule && item.last == last) {
                item.rows += ", " + row;
                return;
            }
        items.push_back({on_float, rule, last, row});
    };
    const std::vector<kernel_row> rows = kernel_rows();
    for (const kernel_row &row : rows) {
        const std::string name = std::string(row.form) + " " + row.path;
        add(true, row.float_rule, row.last_float_cell, name);
        add(false, row.double_rule, 0, name);
    }
    if (items.empty()) {
        std::printf("quotient_check: this build has no vector kernel, nothing to check\n");
        return 0;
    }

    std::printf("quotient_check: %s, %d threads",
                b.full       ? "full run"
                : b.emulated ? "bounded run for an emulator"
                : b.reduced  ? "reduced bounded run"
                             : "bounded run",
                b.threads);
    if (!b.full)
        std::printf(", the top %d cells of each float range and %d below at random, doubles at %d cells at each "
                    "end and %d between",
                    b.float_top_cells, b.float_sample, b.double_edge_cells, b.double_sample);
    std::printf("\n");

    const bool with_avx2 = avx2_here();

    bool ok = true;
    uint32_t seed = 0;  // each check's own sample, whichever checks run
    const auto start = std::chrono::steady_clock::now();
    for (const check_item &item : items) {
        seed++;
        const emulation_entry &e = entry_of(item.rule);
        const std::string label = std::string(item.on_float ? "float " : "double ") + e.name + " (" + item.rows + ")";
        if (label.find(b.only) == std::string::npos)
            continue;
        if (item.on_float) {
            const std::vector<int32_t> cells = float_cells(b, item.last, seed);
            const int32_t every = b.full ? 1 : std::max<int32_t>(1, item.last - b.float_top_cells + 1);
            ok = run(label, range_text(cells, every) + ", every x", cells, with_avx2 ? e.on_float_avx2 : e.on_float,
                     b.threads) &&
                 ok;
        } else {
            const std::vector<int32_t> cells = double_cells(b, seed);
            ok = run(label, range_text(cells, 0) + ", x = 0, kd-1, kd, kd+1, 39i+19", cells, e.on_double,
                     b.threads) &&
                 ok;
        }
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("quotient_check: %s, %.1f s\n", ok ? "every rule right" : "WRONG PAIRS", seconds.count());
    return ok ? 0 : 1;
}
