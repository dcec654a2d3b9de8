// The vector sweep with AVX2 and FMA: eight floats or four doubles per
// register.
#include <immintrin.h>

#include "vector_sweep.h"

namespace buffer {

namespace {

// Registers per block, by measurement (N = 10,000, AMD EPYC (Zen 4), i686
// under Wine): more than fit, since a few spills cost less than a tick that
// waits for the latency of the one before.
constexpr int avx2_registers = 8;

struct avx2_float {
    typedef float T;
    typedef f32x8 V;
    typedef i32x8 I;
    static constexpr int W = 8;
    static constexpr int R = avx2_registers;
    static constexpr quotient_rule rule = quotient_rule::nearest_fused;
    static constexpr int32_t last_float_cell = last_float_cell_fused;
    static constexpr T round = round_float;
    static V mul_add(V a, V b, V c) { return (V)_mm256_fmadd_ps((__m256)a, (__m256)b, (__m256)c); }
};

struct avx2_double {
    typedef double T;
    typedef f64x4 V;
    typedef i64x4 I;
    static constexpr int W = 4;
    static constexpr int R = avx2_registers;
    static constexpr quotient_rule rule = quotient_rule::nearest_fused;
    static constexpr T round = round_double;
    static V mul_add(V a, V b, V c) { return (V)_mm256_fmadd_pd((__m256d)a, (__m256d)b, (__m256d)c); }
};

}  // namespace

extern const vector_kernel avx2_kernel = {
    avx2_float::rule, avx2_double::rule, avx2_float::last_float_cell,
    avx2_float::W * avx2_float::R, avx2_double::W * avx2_double::R,
};

void avx2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values)
{
    vector_batch<avx2_float, avx2_double>(cell, len, steps, values);
}

}  // namespace buffer
