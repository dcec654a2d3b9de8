// The vector sweep with AVX2 and FMA: the traits of its float and double
// blocks, and its row of the path table.
#include <immintrin.h>

#include "text/vector_sweep.h"

namespace text {
namespace {

// [form] begin
// The vector sweep for AVX2 with FMA: 8 float or 4 double lanes.

// Four registers of six vectors: six chains of updates in flight. Their cells
// do not all fit the 16 vector registers, but the values kept in memory cost
// less than the latency fewer chains leave bare (four or two vectors per
// register run slower). Re-measure with cmake --build --preset default
// --target sweep_study && build/default/bench/sweep_study (bench/run for the
// programs).
struct avx2_float {
    using elem = float;
    using vec = __m256;
    using ivec = int32_t __attribute__((vector_size(32)));
    static constexpr int lanes = 8, registers = 4, vectors = 6;
    // Not the nearest rule, which reaches cell 220,752: its fourth constant
    // per cell (9i) costs more loads than its saved floor, and it runs slower
    // at 30,000 digits, faster only where its range replaces double blocks
    // (compare with hyperfine 'pi_text_quiet 30000', or bench/run).
    static constexpr quotient_rule rule = quotient_rule::floor_half;
    static constexpr int32_t last_float_cell = float_reach(rule);
    static vec mul_add(vec a, vec b, vec c) { return _mm256_fmadd_ps(a, b, c); }
    static vec floor(vec a) { return _mm256_floor_ps(a); }
};

struct avx2_double {
    using elem = double;
    using vec = __m256d;
    using ivec = int64_t __attribute__((vector_size(32)));
    static constexpr int lanes = 4, registers = 4, vectors = 6;
    static constexpr quotient_rule rule = quotient_rule::floor_half;
    static vec mul_add(vec a, vec b, vec c) { return _mm256_fmadd_pd(a, b, c); }
    static vec floor(vec a) { return _mm256_floor_pd(a); }
};
// [form] end

// The batch over the whole array.
void avx2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                const batch_progress *progress)
{
    vector_batch<avx2_float, avx2_double>(cell, len, steps, values, carry, progress);
}

// Compiled with the set's flags, yet called on every processor: it holds no
// vector code (the tests on emulated processors without the set run it).
bool avx2_runs_here()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

constexpr vector_kernel avx2_kernel = kernel_constants<avx2_float, avx2_double>();

}  // namespace

// The set's row of the path table.
extern const sweep_path avx2_path = {"avx2", avx2_batch, avx2_runs_here, &avx2_kernel};

}  // namespace text
