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
//   quotient_check [--full] [--reduced] [--threads N] [--top N]
//
// --reduced (under an emulator or the sanitizers): fewer cells, said in the
// output. --top N: the top N cells of each float range (bounded runs).
// Prints per rule its range, the pairs checked, the wrong ones (the first few
// of them) and the time; exits with 1 if any pair is wrong.
//
// Built with -ffp-contract=off (and SSE arithmetic on 32-bit x86): every
// rounding is the one written here. The fused operations use std::fma; the
// one rule that rounds a fused multiply-add toward minus infinity gets that
// rounding from a nearest one and the sign of its exact error, so no thread
// changes its rounding mode.
#include "quotient_rows.h"

#include <algorithm>
#include <bit>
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

// 1.5 * 2^(p-1): added to a value below 2^(p-2) in magnitude, it leaves the
// value rounded to an integer (the nearest, ties to even).
template <class T>
constexpr T round_shift = std::numeric_limits<T>::digits == 24 ? T(12582912.0) : T(6755399441055744.0);

// 2^(p-1): added to a value in [0, 2^(p-1)) and rounded down, it leaves the
// value's floor.
template <class T>
constexpr T floor_shift = std::numeric_limits<T>::digits == 24 ? T(8388608.0) : T(4503599627370496.0);

// The float or double just below a positive finite one.
inline float next_below(float f)
{
    return std::bit_cast<float>(std::bit_cast<uint32_t>(f) - 1u);
}
inline double next_below(double f)
{
    return std::bit_cast<double>(std::bit_cast<uint64_t>(f) - 1u);
}

// a*b + c rounded toward minus infinity, for c = floor_shift and 0 <= a*b <
// floor_shift: f = fma(a, b, c) rounded to nearest lies in [c, 2c], so f - c
// is exact, and fma(a, b, -(f - c)), rounded once from the exact a*b + c - f,
// has that error's sign.
template <class T>
T fma_toward_minus_infinity(T a, T b, T c)
{
    const T f = std::fma(a, b, c);
    return std::fma(a, b, -(f - c)) < T(0) ? next_below(f) : f;
}

struct result {
    double q, rest;
};

// nearest: y = x - i, q = y*(1/d) rounded to the nearest integer by adding
// and subtracting round_shift; the remainder y - q*d = r - i.
template <class T>
result nearest_unfused(int64_t x, int32_t i, T d, T inv)
{
    const T y = static_cast<T>(x - i);
    const T product = y * inv;
    const T q = (product + round_shift<T>) - round_shift<T>;
    const T minus_qd = q * -d;
    return {q, minus_qd + y};
}

template <class T>
result nearest_fused(int64_t x, int32_t i, T d, T inv)
{
    const T y = static_cast<T>(x - i);
    const T q = std::fma(y, inv, round_shift<T>) - round_shift<T>;
    return {q, std::fma(q, -d, y)};
}

// floor of a half: x' = x + 1/2, q = floor(x' * (1/d)), here by truncation
// (conversion to an integer), the remainder x' - q*d = r + 1/2 not fused.
template <class T>
result floor_half_truncated(int64_t x, int32_t, T d, T inv)
{
    const T xh = static_cast<T>(x) + T(0.5);
    const T q = std::trunc(xh * inv);
    const T minus_qd = q * -d;
    return {q, minus_qd + xh};
}

// The same floor by a floor instruction, the remainder fused.
template <class T>
result floor_half_fused(int64_t x, int32_t, T d, T inv)
{
    const T xh = static_cast<T>(x) + T(0.5);
    const T q = std::floor(xh * inv);
    return {q, std::fma(q, -d, xh)};
}

// The floor of the exact x' * (1/d): one fused multiply-add with floor_shift
// rounded toward minus infinity, floor_shift subtracted; remainder fused.
template <class T>
result floor_half_down_fused(int64_t x, int32_t, T d, T inv)
{
    const T xh = static_cast<T>(x) + T(0.5);
    const T q = fma_toward_minus_infinity(xh, inv, floor_shift<T>) - floor_shift<T>;
    return {q, std::fma(q, -d, xh)};
}

// What a rule's remainder is for r = x % d at cell i.
enum class remainder_kind { minus_i, plus_half };

// fl(1/d), correctly rounded to nearest.
template <class T>
T inverse(int32_t i)
{
    return T(1) / static_cast<T>(2 * static_cast<int64_t>(i) + 1);
}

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
    std::printf("  %s wrong: cell %d (d = %lld), x = %lld: q = %.1f (want %lld), remainder = %.1f (want %.1f)\n",
                t.label.c_str(), i, 2 * static_cast<long long>(i) + 1, static_cast<long long>(x), got.q,
                static_cast<long long>(want_q), got.rest, want_rest);
    std::fflush(stdout);
}

template <class T>
T wanted_rest(remainder_kind kind, int64_t r, int32_t i)
{
    return kind == remainder_kind::minus_i ? static_cast<T>(r - i) : static_cast<T>(r) + T(0.5);
}

// The wrong pairs of cell i at quotient q, r = 0..r_top; counted first in a
// loop the compiler can vectorize, then, if any, found again and reported.
template <result (*rule)(int64_t, int32_t, float, float), remainder_kind kind>
inline __attribute__((always_inline)) uint64_t float_row(int32_t i, int32_t q, int32_t r_top, float df, float inv)
{
    const int32_t d = 2 * i + 1;
    const float want_q = static_cast<float>(q);
    uint64_t bad = 0;
    for (int32_t r = 0; r <= r_top; r++) {
        const result got = rule(static_cast<int64_t>(q) * d + r, i, df, inv);
        const float want_rest = wanted_rest<float>(kind, r, i);
        bad += static_cast<float>(got.q) != want_q || static_cast<float>(got.rest) != want_rest;
    }
    return bad;
}

template <result (*rule)(int64_t, int32_t, float, float), remainder_kind kind>
void report_float_row(int32_t i, int32_t q, int32_t r_top, float df, float inv, tally &t)
{
    const int32_t d = 2 * i + 1;
    for (int32_t r = 0; r <= r_top; r++) {
        const result got = rule(static_cast<int64_t>(q) * d + r, i, df, inv);
        const float want_rest = wanted_rest<float>(kind, r, i);
        if (static_cast<float>(got.q) != static_cast<float>(q) || static_cast<float>(got.rest) != want_rest)
            report_wrong(t, i, static_cast<int64_t>(q) * d + r, got, q, want_rest);
    }
}

// Cell i, every x: x = q*d + r for q = 0..19 and every r below d (r <= i for
// q = 19, so that x <= 39i + 19).
template <result (*rule)(int64_t, int32_t, float, float), remainder_kind kind>
inline __attribute__((always_inline)) void float_cell_body(int32_t i, uint64_t &pairs, uint64_t &wrong, tally &t)
{
    const float df = static_cast<float>(2 * i + 1), inv = inverse<float>(i);
    for (int32_t q = 0; q <= 19; q++) {
        const int32_t r_top = q < 19 ? 2 * i : i;
        const uint64_t bad = float_row<rule, kind>(i, q, r_top, df, inv);
        if (bad != 0) [[unlikely]] {
            wrong += bad;
            report_float_row<rule, kind>(i, q, r_top, df, inv, t);
        }
        pairs += static_cast<uint64_t>(r_top) + 1;
    }
}

template <result (*rule)(int64_t, int32_t, float, float), remainder_kind kind>
void float_cell(int32_t i, uint64_t &pairs, uint64_t &wrong, tally &t)
{
    float_cell_body<rule, kind>(i, pairs, wrong, t);
}

// The same compiled for x86 processors with FMA, where std::fma becomes one
// instruction instead of a library call: the same roundings, found faster.
// main takes it when the processor has FMA.
#if defined(__x86_64__) || defined(__i386__)
constexpr bool fma_clone = true;
template <result (*rule)(int64_t, int32_t, float, float), remainder_kind kind>
__attribute__((target("fma"))) void float_cell_fma(int32_t i, uint64_t &pairs, uint64_t &wrong, tally &t)
{
    float_cell_body<rule, kind>(i, pairs, wrong, t);
}
#else
constexpr bool fma_clone = false;
template <result (*rule)(int64_t, int32_t, float, float), remainder_kind kind>
void float_cell_fma(int32_t i, uint64_t &pairs, uint64_t &wrong, tally &t)
{
    float_cell_body<rule, kind>(i, pairs, wrong, t);
}
#endif

// Cell i: x = 0, k*d - 1, k*d, k*d + 1 for every k, and 39i + 19.
template <result (*rule)(int64_t, int32_t, double, double), remainder_kind kind>
void double_cell(int32_t i, uint64_t &pairs, uint64_t &wrong, tally &t)
{
    const int64_t d = 2 * static_cast<int64_t>(i) + 1, top = 39 * static_cast<int64_t>(i) + 19;
    const double dd = static_cast<double>(d), inv = inverse<double>(i);
    int64_t last = -1;
    auto check = [&](int64_t x) {
        if (x <= last || x < 0 || x > top)
            return;
        last = x;
        pairs++;
        const result got = rule(x, i, dd, inv);
        const double want_rest = wanted_rest<double>(kind, x % d, i);
        if (got.q != static_cast<double>(x / d) || got.rest != want_rest) {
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
    float_check on_float_fma;  // the same where the processor has FMA
    double_check on_double;
};

template <result (*float_rule)(int64_t, int32_t, float, float),
          result (*double_rule)(int64_t, int32_t, double, double), remainder_kind kind>
constexpr emulation_entry entry(emulation rule, const char *name)
{
    return {rule, name, float_cell<float_rule, kind>, float_cell_fma<float_rule, kind>,
            double_cell<double_rule, kind>};
}

const emulation_entry emulations[] = {
    entry<nearest_unfused<float>, nearest_unfused<double>, remainder_kind::minus_i>(emulation::nearest_unfused,
                                                                                     "nearest, not fused"),
    entry<nearest_fused<float>, nearest_fused<double>, remainder_kind::minus_i>(emulation::nearest_fused,
                                                                                 "nearest, fused"),
    entry<floor_half_truncated<float>, floor_half_truncated<double>, remainder_kind::plus_half>(
        emulation::floor_half_truncated, "floor of x + 1/2 by truncation, not fused"),
    entry<floor_half_fused<float>, floor_half_fused<double>, remainder_kind::plus_half>(
        emulation::floor_half_fused, "floor of x + 1/2, fused remainder"),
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
    std::vector<std::thread> workers;
    for (int w = 0; w < threads; w++)
        workers.emplace_back([&, w] {
            uint64_t pairs = 0, wrong = 0;
            // Interleaved, so that every thread gets cells of every size.
            for (std::size_t n = static_cast<std::size_t>(w); n < cells.size(); n += static_cast<std::size_t>(threads))
                check(cells[n], pairs, wrong, t);
            t.pairs += pairs;
            t.wrong += wrong;
        });
    for (std::thread &w : workers)
        w.join();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("%s, %s: %llu pairs, %llu wrong, %.1f s\n", label.c_str(), range.c_str(),
                static_cast<unsigned long long>(t.pairs.load()), static_cast<unsigned long long>(t.wrong.load()),
                seconds.count());
    std::fflush(stdout);
    return t.wrong == 0;
}

int usage()
{
    std::fprintf(stderr, "usage: quotient_check [--full] [--reduced] [--threads N] [--top N]\n");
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
    for (int a = 1; a < argc; a++) {
        const std::string arg = argv[a];
        int32_t n = 0;
        if (arg == "--full") {
            b.full = true;
        } else if (arg == "--reduced") {
            b.reduced = true;
        } else if (arg == "--threads" && a + 1 < argc && read_count(argv[a + 1], 1, 1024, n)) {
            b.threads = n;
            a++;
        } else if (arg == "--top" && a + 1 < argc && read_count(argv[a + 1], 1, 100000000, n)) {
            b.float_top_cells = n;
            a++;
        } else {
            return usage();
        }
    }
    if (b.reduced && !b.full) {
        b.float_top_cells = std::min<int32_t>(b.float_top_cells, 100);
        b.float_sample = 20;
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

    std::printf("quotient_check: %s run, %d threads", b.full ? "full" : b.reduced ? "reduced bounded" : "bounded",
                b.threads);
    if (!b.full)
        std::printf(", the top %d cells of each float range and %d below at random, doubles at %d cells at each "
                    "end and %d between",
                    b.float_top_cells, b.float_sample, b.double_edge_cells, b.double_sample);
    std::printf("\n");

    bool with_fma = false;
    if constexpr (fma_clone) {
        __builtin_cpu_init();
        with_fma = __builtin_cpu_supports("fma");
    }

    bool ok = true;
    uint32_t seed = 1;
    const auto start = std::chrono::steady_clock::now();
    for (const check_item &item : items) {
        const emulation_entry &e = entry_of(item.rule);
        const std::string label = std::string(item.on_float ? "float " : "double ") + e.name + " (" + item.rows + ")";
        if (item.on_float) {
            const std::vector<int32_t> cells = float_cells(b, item.last, seed++);
            const int32_t every = b.full ? 1 : std::max<int32_t>(1, item.last - b.float_top_cells + 1);
            ok = run(label, range_text(cells, every) + ", every x", cells, with_fma ? e.on_float_fma : e.on_float,
                     b.threads) &&
                 ok;
        } else {
            const std::vector<int32_t> cells = double_cells(b, seed++);
            ok = run(label, range_text(cells, 0) + ", x = 0, kd-1, kd, kd+1, 39i+19", cells, e.on_double,
                     b.threads) &&
                 ok;
        }
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("quotient_check: %s, %.1f s\n", ok ? "every rule right" : "WRONG PAIRS", seconds.count());
    return ok ? 0 : 1;
}
