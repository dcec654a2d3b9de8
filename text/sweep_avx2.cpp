// The vector sweep for AVX2 with FMA: 8 float or 4 double lanes.
#include <immintrin.h>

#include "text/vector_sweep.h"

namespace text {

namespace {

// Four registers of six vectors: six chains of updates in flight. Their cells
// do not all fit the 16 vector registers, but the values kept in memory cost
// less than the latency fewer chains leave bare (four or two vectors per
// register run slower). Re-measure with cmake --build --preset default
// --target sweep_study && build/default/bench/sweep_study (bench/run for the
// programs).
struct avx2_float {
    typedef float elem;
    typedef __m256 vec;
    typedef int32_t ivec __attribute__((vector_size(32)));
    static constexpr int lanes = 8, registers = 4, vectors = 6;
    // Not the nearest rule, which reaches cell 220,752: its fourth constant
    // per cell (9i) costs more loads than its saved floor, and it runs slower
    // at 30,000 digits, faster only where its range replaces double blocks
    // (compare with hyperfine 'pi_text_quiet 30000', or bench/run).
    static constexpr quotient_rule rule = quotient_rule::floor_half;
    static constexpr int32_t last_float_cell = 107545;
    static vec mul_add(vec a, vec b, vec c) { return _mm256_fmadd_ps(a, b, c); }
    static vec floor(vec a) { return _mm256_floor_ps(a); }
};

struct avx2_double {
    typedef double elem;
    typedef __m256d vec;
    typedef int64_t ivec __attribute__((vector_size(32)));
    static constexpr int lanes = 4, registers = 4, vectors = 6;
    static constexpr quotient_rule rule = quotient_rule::floor_half;
    static vec mul_add(vec a, vec b, vec c) { return _mm256_fmadd_pd(a, b, c); }
    static vec floor(vec a) { return _mm256_floor_pd(a); }
};

}  // namespace

void avx2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                const batch_progress *progress)
{
    vector_batch<avx2_float, avx2_double>(cell, len, steps, values, carry, progress);
}

const vector_kernel avx2_kernel = kernel_constants<avx2_float, avx2_double>();

}  // namespace text
