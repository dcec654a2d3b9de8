// float_rule_check: checks every floating-point quotient rule of the vector
// sweeps of the three forms against exact integer division. At cell i the
// divisor is d = 2i+1 and the value divided is 0 <= x <= 39i + 19.
//
// The rules, each written with the operations of its kernel:
//   nearest (buffer form), y = x - i, M = 1.5*2^23 (float) or 1.5*2^52:
//     not fused (SSE2):        q = (fl(y * fl(1/d)) + M) - M
//     fused (AVX2, AVX-512):   q = fma(y, fl(1/d), M) - M
//     and the remainder y - q*d (fused or not, as the set has it) = r - i;
//   rule A (stream and text forms), x' = x + 1/2:
//     SSE2:                    q = trunc(fl(x' * fl(1/d))), by conversion to int32
//     AVX2, AVX-512:           q = floor(fl(x' * fl(1/d)))
//     and the remainder x' - q*d (fused or not) = r + 1/2;
//   rule B (stream and text forms, AVX-512 float):
//     q = fma(x', fl(1/d), 2^23) rounded toward minus infinity, minus 2^23,
//     and the remainder fma(q, -d, x') = r + 1/2.
// Float rules are checked for every cell 1..their last cell and every x
// (x = q*d + r for every q and every 0 <= r < d: that is the integer division
// of x by d): nearest not fused to cell 110,375, fused to 220,752; rule A to
// 107,545; rule B to 215,092. About 2.5*10^12 pairs.
// Double rules are checked for every odd d up to 2*56,512,727 + 1 (two cells
// beyond the top cell at the largest count) at the values where the quotient is nearest
// to changing, x = k*d - 1, k*d and k*d + 1, and at x = 0 and 39i + 19;
// the expected quotient and remainder come from integer division.
//
// A long run (about 3.5 minutes on eight threads of a Zen 4 processor), so it
// is no test of the suite, no part of the default build, and CI does not run
// it. Build and run it on demand:
//   cmake --build build/default --target float_rule_check
//   build/default/bench/float_rule_check [THREADS] [--no-avx512] [--rule TEXT]
// THREADS defaults to 4; --rule TEXT runs only the rules whose name holds
// TEXT (as printed, e.g. "rule B" or "double"). Rule B uses the AVX-512
// instruction with embedded rounding where the processor has it; elsewhere,
// or with --no-avx512, std::fma with the rounding mode set toward minus
// infinity.
// Prints per rule the pairs checked, the wrong ones (the first few of them)
// and the time, and exits with 1 if any is wrong. It needs AVX2 and FMA.
//
// Built with -ffp-contract=off: every rounding is the one written here.
#include <immintrin.h>

#include <atomic>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr float round_float = 12582912.0f;          // 1.5*2^23
constexpr double round_double = 6755399441055744.0;  // 1.5*2^52
constexpr float two_to_23 = 8388608.0f;

// The largest count, 16,953,818 digits, has 56,512,726 cells (0..56,512,725);
// the double rules are checked two cells beyond.
constexpr int32_t double_top_cell = 56512727;

// What a rule's run found, shared by its threads.
struct Tally {
    const char *rule;
    std::atomic<uint64_t> pairs{0};
    std::atomic<uint64_t> wrong{0};
    std::mutex print;
    std::atomic<int> printed{0};
};

void report_wrong(Tally *tally, int32_t i, int64_t x, double q, double rest, int64_t want_q, double want_rest)
{
    // Past the first few, a wrong pair costs one atomic increment: beyond a
    // rule's range, as on a broken processor, wrong pairs can be many.
    if (tally->printed.fetch_add(1, std::memory_order_relaxed) >= 10)
        return;
    std::lock_guard<std::mutex> lock(tally->print);
    std::printf("  %s wrong: cell %d (d = %d), x = %lld: q = %.1f (want %lld), remainder = %.1f (want %.1f)\n",
                tally->rule, i, 2 * i + 1, static_cast<long long>(x), q, static_cast<long long>(want_q), rest,
                want_rest);
}

// fl(1/d) for the float cells, computed once, before any thread changes its
// rounding mode.
std::vector<float> float_inverse;

// ---- Float rules: every cell, every x ------------------------------------

template <int W>
struct float_lanes;
template <>
struct float_lanes<4> {
    typedef float F __attribute__((vector_size(16)));
    typedef int32_t I __attribute__((vector_size(16)));
};
template <>
struct float_lanes<8> {
    typedef float F __attribute__((vector_size(32)));
    typedef int32_t I __attribute__((vector_size(32)));
};

// Each rule: W lanes, its last cell, its input (y or x') and expected
// remainder from the integers x and r, and apply(), which computes the
// quotient and the remainder as the kernels do.
struct nearest_unfused_float {
    static constexpr const char *name = "nearest, float, not fused (buffer SSE2)";
    static constexpr int W = 4;
    static constexpr int32_t last_cell = 110375;
    typedef float_lanes<W>::F F;
    typedef float_lanes<W>::I I;
    static F input(I x, int32_t i) { return __builtin_convertvector(x - i, F); }
    static F want_rest(I r, int32_t i) { return __builtin_convertvector(r - i, F); }
    static void apply(F y, F inv, F neg_d, F *q, F *rest)
    {
        const __m128 m = _mm_set1_ps(round_float);
        __m128 got = _mm_sub_ps(_mm_add_ps(_mm_mul_ps((__m128)y, (__m128)inv), m), m);
        *q = (F)got;
        *rest = (F)_mm_add_ps(_mm_mul_ps(got, (__m128)neg_d), (__m128)y);
    }
};

struct nearest_fused_float {
    static constexpr const char *name = "nearest, float, fused (buffer AVX2, AVX-512)";
    static constexpr int W = 8;
    static constexpr int32_t last_cell = 220752;
    typedef float_lanes<W>::F F;
    typedef float_lanes<W>::I I;
    static F input(I x, int32_t i) { return __builtin_convertvector(x - i, F); }
    static F want_rest(I r, int32_t i) { return __builtin_convertvector(r - i, F); }
    static void apply(F y, F inv, F neg_d, F *q, F *rest)
    {
        const __m256 m = _mm256_set1_ps(round_float);
        __m256 got = _mm256_sub_ps(_mm256_fmadd_ps((__m256)y, (__m256)inv, m), m);
        *q = (F)got;
        *rest = (F)_mm256_fmadd_ps(got, (__m256)neg_d, (__m256)y);
    }
};

struct rule_a_sse2_float {
    static constexpr const char *name = "rule A, float, truncated, not fused (stream, text SSE2)";
    static constexpr int W = 4;
    static constexpr int32_t last_cell = 107545;
    typedef float_lanes<W>::F F;
    typedef float_lanes<W>::I I;
    static F input(I x, int32_t) { return __builtin_convertvector(x, F) + 0.5f; }
    static F want_rest(I r, int32_t) { return __builtin_convertvector(r, F) + 0.5f; }
    static void apply(F x, F inv, F neg_d, F *q, F *rest)
    {
        __m128 got = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_mul_ps((__m128)x, (__m128)inv)));
        *q = (F)got;
        *rest = (F)_mm_add_ps(_mm_mul_ps(got, (__m128)neg_d), (__m128)x);
    }
};

struct rule_a_avx2_float {
    static constexpr const char *name = "rule A, float, floor, fused (stream, text AVX2)";
    static constexpr int W = 8;
    static constexpr int32_t last_cell = 107545;
    typedef float_lanes<W>::F F;
    typedef float_lanes<W>::I I;
    static F input(I x, int32_t) { return __builtin_convertvector(x, F) + 0.5f; }
    static F want_rest(I r, int32_t) { return __builtin_convertvector(r, F) + 0.5f; }
    static void apply(F x, F inv, F neg_d, F *q, F *rest)
    {
        __m256 got = _mm256_floor_ps(_mm256_mul_ps((__m256)x, (__m256)inv));
        *q = (F)got;
        *rest = (F)_mm256_fmadd_ps(got, (__m256)neg_d, (__m256)x);
    }
};

// Rule B without AVX-512: std::fma rounds as the thread's rounding mode
// says, and the thread that runs this rule has set it toward minus infinity
// (see check_float_cells). The other operations here and in the driver
// (conversions of integers below 2^24, adding 1/2, s - 2^23, the remainder)
// are exact, so that mode changes nothing else.
struct rule_b_portable_float {
    static constexpr const char *name = "rule B, float, fma toward -inf (std::fma, fesetround)";
    static constexpr int W = 8;
    static constexpr int32_t last_cell = 215092;
    static constexpr bool downward = true;
    typedef float_lanes<W>::F F;
    typedef float_lanes<W>::I I;
    static F input(I x, int32_t) { return __builtin_convertvector(x, F) + 0.5f; }
    static F want_rest(I r, int32_t) { return __builtin_convertvector(r, F) + 0.5f; }
    static void apply(F x, F inv, F neg_d, F *q, F *rest)
    {
        for (int l = 0; l < W; l++) {
            float got = std::fma(x[l], inv[l], two_to_23) - two_to_23;
            (*q)[l] = got;
            (*rest)[l] = std::fma(got, neg_d[l], x[l]);
        }
    }
};

template <class Rule>
constexpr bool rounds_downward()
{
    if constexpr (requires { Rule::downward; })
        return Rule::downward;
    else
        return false;
}

// Cell i, every x, as x = q*d + r: the lanes take consecutive r.
template <class Rule>
uint64_t wrong_at_cell(int32_t i, uint64_t *pairs, Tally *tally)
{
    typedef typename Rule::F F;
    typedef typename Rule::I I;
    constexpr int W = Rule::W;
    const int32_t d = 2 * i + 1;
    const F inv = F{} + float_inverse[i];
    const F neg_d = F{} - static_cast<float>(d);
    I iota;
    for (int l = 0; l < W; l++)
        iota[l] = l;
    uint64_t wrong = 0;
    for (int32_t q = 0; q <= 19; q++) {
        const int32_t r_top = q < 19 ? 2 * i : i;  // x <= 39i + 19
        const F want_q = F{} + static_cast<float>(q);
        for (int32_t r0 = 0; r0 <= r_top; r0 += W) {
            const I r = iota + r0;
            const I x = r + q * d;
            F got_q, got_rest;
            Rule::apply(Rule::input(x, i), inv, neg_d, &got_q, &got_rest);
            const F want_rest = Rule::want_rest(r, i);
            const I bad = ((got_q != want_q) | (got_rest != want_rest)) & (r <= r_top);
            I none = {};
            if (__builtin_expect(std::memcmp(&bad, &none, sizeof bad) != 0, 0)) {
                for (int l = 0; l < W; l++) {
                    if (bad[l]) {
                        wrong++;
                        report_wrong(tally, i, x[l], got_q[l], got_rest[l], q, want_rest[l]);
                    }
                }
            }
        }
        *pairs += static_cast<uint64_t>(r_top) + 1;
    }
    return wrong;
}

template <class Rule>
void check_float_cells(int thread, int threads, Tally *tally)
{
    if constexpr (rounds_downward<Rule>())
        std::fesetround(FE_DOWNWARD);
    uint64_t pairs = 0, wrong = 0;
    for (int32_t i = 1 + thread; i <= Rule::last_cell; i += threads)
        wrong += wrong_at_cell<Rule>(i, &pairs, tally);
    if constexpr (rounds_downward<Rule>())
        std::fesetround(FE_TONEAREST);
    tally->pairs += pairs;
    tally->wrong += wrong;
}

// Rule B as the AVX-512 kernels compute it, 16 lanes. (The zero-masking
// conversions: GCC 12 warns about the undefined source of the plain ones.)
__attribute__((target("avx512f"))) uint64_t rule_b_wrong_at_cell(int32_t i, uint64_t *pairs, Tally *tally)
{
    const int32_t d = 2 * i + 1;
    const __m512 inv = _mm512_set1_ps(float_inverse[i]);
    const __m512 neg_d = _mm512_set1_ps(-static_cast<float>(d));
    const __m512 shift = _mm512_set1_ps(two_to_23);
    const __m512 half = _mm512_set1_ps(0.5f);
    const __m512i iota = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    uint64_t wrong = 0;
    for (int32_t q = 0; q <= 19; q++) {
        const int32_t r_top = q < 19 ? 2 * i : i;
        const __m512 want_q = _mm512_set1_ps(static_cast<float>(q));
        const __m512i top = _mm512_set1_epi32(r_top);
        for (int32_t r0 = 0; r0 <= r_top; r0 += 16) {
            const __m512i r = _mm512_add_epi32(iota, _mm512_set1_epi32(r0));
            const __m512i x = _mm512_add_epi32(r, _mm512_set1_epi32(q * d));
            const __m512 xh = _mm512_add_ps(_mm512_maskz_cvtepi32_ps(0xffff, x), half);
            const __m512 got_q =
                _mm512_sub_ps(_mm512_fmadd_round_ps(xh, inv, shift, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC), shift);
            const __m512 got_rest = _mm512_fmadd_ps(got_q, neg_d, xh);
            const __m512 want_rest = _mm512_add_ps(_mm512_maskz_cvtepi32_ps(0xffff, r), half);
            const __mmask16 bad = (_mm512_cmp_ps_mask(got_q, want_q, _CMP_NEQ_UQ) |
                                   _mm512_cmp_ps_mask(got_rest, want_rest, _CMP_NEQ_UQ)) &
                                  _mm512_cmp_epi32_mask(r, top, _MM_CMPINT_LE);
            if (__builtin_expect(bad != 0, 0)) {
                float gq[16], gr[16];
                _mm512_storeu_ps(gq, got_q);
                _mm512_storeu_ps(gr, got_rest);
                for (int l = 0; l < 16; l++) {
                    if (bad & (1u << l)) {
                        wrong++;
                        int32_t rl = r0 + l;
                        report_wrong(tally, i, static_cast<int64_t>(q) * d + rl, gq[l], gr[l], q, rl + 0.5);
                    }
                }
            }
        }
        *pairs += static_cast<uint64_t>(r_top) + 1;
    }
    return wrong;
}

void check_rule_b_cells(int thread, int threads, Tally *tally)
{
    uint64_t pairs = 0, wrong = 0;
    for (int32_t i = 1 + thread; i <= 215092; i += threads)
        wrong += rule_b_wrong_at_cell(i, &pairs, tally);
    tally->pairs += pairs;
    tally->wrong += wrong;
}

// ---- Double rules: every odd d, the values next to each multiple ---------

struct nearest_unfused_double {
    static constexpr const char *name = "nearest, double, not fused (buffer SSE2)";
    static constexpr int W = 2;
    static double input(int64_t x, int32_t i) { return static_cast<double>(x - i); }
    static double want_rest(int64_t r, int32_t i) { return static_cast<double>(r - i); }
    static void apply(const double *y, double inv, double neg_d, double *q, double *rest)
    {
        const __m128d m = _mm_set1_pd(round_double), yv = _mm_loadu_pd(y);
        __m128d got = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(yv, _mm_set1_pd(inv)), m), m);
        _mm_storeu_pd(q, got);
        _mm_storeu_pd(rest, _mm_add_pd(_mm_mul_pd(got, _mm_set1_pd(neg_d)), yv));
    }
};

struct nearest_fused_double {
    static constexpr const char *name = "nearest, double, fused (buffer AVX2, AVX-512)";
    static constexpr int W = 4;
    static double input(int64_t x, int32_t i) { return static_cast<double>(x - i); }
    static double want_rest(int64_t r, int32_t i) { return static_cast<double>(r - i); }
    static void apply(const double *y, double inv, double neg_d, double *q, double *rest)
    {
        const __m256d m = _mm256_set1_pd(round_double), yv = _mm256_loadu_pd(y);
        __m256d got = _mm256_sub_pd(_mm256_fmadd_pd(yv, _mm256_set1_pd(inv), m), m);
        _mm256_storeu_pd(q, got);
        _mm256_storeu_pd(rest, _mm256_fmadd_pd(got, _mm256_set1_pd(neg_d), yv));
    }
};

struct rule_a_sse2_double {
    static constexpr const char *name = "rule A, double, truncated, not fused (stream, text SSE2)";
    static constexpr int W = 2;
    static double input(int64_t x, int32_t) { return static_cast<double>(x) + 0.5; }
    static double want_rest(int64_t r, int32_t) { return static_cast<double>(r) + 0.5; }
    static void apply(const double *x, double inv, double neg_d, double *q, double *rest)
    {
        const __m128d xv = _mm_loadu_pd(x);
        __m128d got = _mm_cvtepi32_pd(_mm_cvttpd_epi32(_mm_mul_pd(xv, _mm_set1_pd(inv))));
        _mm_storeu_pd(q, got);
        _mm_storeu_pd(rest, _mm_add_pd(_mm_mul_pd(got, _mm_set1_pd(neg_d)), xv));
    }
};

// The AVX-512 kernels take the same floor of the same product (by
// roundscale toward minus infinity) and the same fused remainder.
struct rule_a_avx2_double {
    static constexpr const char *name = "rule A, double, floor, fused (stream, text AVX2, AVX-512)";
    static constexpr int W = 4;
    static double input(int64_t x, int32_t) { return static_cast<double>(x) + 0.5; }
    static double want_rest(int64_t r, int32_t) { return static_cast<double>(r) + 0.5; }
    static void apply(const double *x, double inv, double neg_d, double *q, double *rest)
    {
        const __m256d xv = _mm256_loadu_pd(x);
        __m256d got = _mm256_floor_pd(_mm256_mul_pd(xv, _mm256_set1_pd(inv)));
        _mm256_storeu_pd(q, got);
        _mm256_storeu_pd(rest, _mm256_fmadd_pd(got, _mm256_set1_pd(neg_d), xv));
    }
};

// Cell i: x = 0, k*d - 1, k*d, k*d + 1 for every k, and 39i + 19, each once.
template <class Rule>
uint64_t wrong_at_divisor(int32_t i, uint64_t *pairs, Tally *tally)
{
    constexpr int capacity = 72;  // at most 3*21 + 1 values, padded to W
    const int64_t d = 2 * static_cast<int64_t>(i) + 1;
    const int64_t top = 39 * static_cast<int64_t>(i) + 19;
    volatile double dv = static_cast<double>(d);
    const double inv = 1.0 / dv;
    int64_t x[capacity];
    int n = 0;
    auto add = [&](int64_t v) {
        if (v >= 0 && v <= top && (n == 0 || v > x[n - 1]))
            x[n++] = v;
    };
    for (int64_t k = 0; k * d - 1 <= top; k++) {
        add(k * d - 1);
        add(k * d);
        add(k * d + 1);
    }
    add(top);
    double in[capacity], q[capacity], rest[capacity];
    for (int j = 0; j < n; j++)
        in[j] = Rule::input(x[j], i);
    for (int j = n; j % Rule::W != 0; j++)
        in[j] = Rule::input(0, i);
    for (int j = 0; j < n; j += Rule::W)
        Rule::apply(in + j, inv, -static_cast<double>(d), q + j, rest + j);
    uint64_t wrong = 0;
    for (int j = 0; j < n; j++) {
        const int64_t want_q = x[j] / d;
        const double want_rest = Rule::want_rest(x[j] % d, i);
        if (q[j] != static_cast<double>(want_q) || rest[j] != want_rest) {
            wrong++;
            report_wrong(tally, i, x[j], q[j], rest[j], want_q, want_rest);
        }
    }
    *pairs += static_cast<uint64_t>(n);
    return wrong;
}

template <class Rule>
void check_double_cells(int thread, int threads, Tally *tally)
{
    uint64_t pairs = 0, wrong = 0;
    for (int32_t i = thread; i <= double_top_cell; i += threads)
        wrong += wrong_at_divisor<Rule>(i, &pairs, tally);
    tally->pairs += pairs;
    tally->wrong += wrong;
}

// ---- Running the rules ----------------------------------------------------

bool run(const char *rule, const char *range, void (*worker)(int, int, Tally *), int threads)
{
    Tally tally;
    tally.rule = rule;
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; t++)
        workers.emplace_back(worker, t, threads, &tally);
    for (std::thread &w : workers)
        w.join();
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("%s, %s: %llu pairs, %llu wrong, %.1f s\n", rule, range,
                static_cast<unsigned long long>(tally.pairs.load()),
                static_cast<unsigned long long>(tally.wrong.load()), seconds.count());
    std::fflush(stdout);
    return tally.wrong == 0;
}

template <class Rule>
bool run_float(int threads)
{
    char range[64];
    std::snprintf(range, sizeof range, "cells 1..%d, every x", Rule::last_cell);
    return run(Rule::name, range, check_float_cells<Rule>, threads);
}

template <class Rule>
bool run_double(int threads)
{
    char range[96];
    std::snprintf(range, sizeof range, "cells 0..%d, x = 0, kd-1, kd, kd+1, 39i+19", double_top_cell);
    return run(Rule::name, range, check_double_cells<Rule>, threads);
}

constexpr const char *rule_b_avx512_name = "rule B, float, fma toward -inf (stream, text AVX-512)";

bool run_rule_b_avx512(int threads)
{
    return run(rule_b_avx512_name, "cells 1..215092, every x", check_rule_b_cells, threads);
}

}  // namespace

int main(int argc, char **argv)
{
    int threads = 4;
    bool avx512 = true;
    const char *only = "";
    for (int a = 1; a < argc; a++) {
        if (std::strcmp(argv[a], "--no-avx512") == 0)
            avx512 = false;
        else if (std::strcmp(argv[a], "--rule") == 0 && a + 1 < argc)
            only = argv[++a];
        else
            threads = std::atoi(argv[a]);
    }
    if (threads < 1)
        threads = 1;
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) {
        std::fprintf(stderr, "float_rule_check needs a processor with AVX2 and FMA\n");
        return 2;
    }
    avx512 = avx512 && __builtin_cpu_supports("avx512f");

    float_inverse.resize(220752 + 1);
    for (int32_t i = 1; i <= 220752; i++) {
        volatile float d = static_cast<float>(2 * i + 1);
        float_inverse[i] = 1.0f / d;  // correctly rounded, to nearest
    }

    struct Entry {
        const char *name;
        bool (*run)(int threads);
    };
    const Entry rule_b = avx512 ? Entry{rule_b_avx512_name, run_rule_b_avx512}
                                : Entry{rule_b_portable_float::name, run_float<rule_b_portable_float>};
    const Entry rules[] = {
        {nearest_unfused_float::name, run_float<nearest_unfused_float>},
        {nearest_fused_float::name, run_float<nearest_fused_float>},
        {rule_a_sse2_float::name, run_float<rule_a_sse2_float>},
        {rule_a_avx2_float::name, run_float<rule_a_avx2_float>},
        rule_b,
        {nearest_unfused_double::name, run_double<nearest_unfused_double>},
        {nearest_fused_double::name, run_double<nearest_fused_double>},
        {rule_a_sse2_double::name, run_double<rule_a_sse2_double>},
        {rule_a_avx2_double::name, run_double<rule_a_avx2_double>},
    };
    std::printf("threads: %d\n", threads);
    bool ok = true;
    for (const Entry &rule : rules)
        if (std::strstr(rule.name, only) != nullptr)
            ok = rule.run(threads) && ok;
    return ok ? 0 : 1;
}
