// The vector sweep with AVX-512: sixteen floats or eight doubles per register.
#include <immintrin.h>

#include "vector_sweep.h"

namespace buffer {

namespace {

// Registers per block, by measurement (N = 10,000, AMD EPYC (Zen 4), i686
// under Wine): 6 to 12 of the 32 of x86-64 are about as fast; of the 8 of
// i686, 3 or 4.
#ifdef __x86_64__
constexpr int avx512_registers = 8;
#else
constexpr int avx512_registers = 4;
#endif

struct avx512_float {
    typedef float T;
    typedef f32x16 V;
    typedef i32x16 I;
    static constexpr int W = 16;
    static constexpr int R = avx512_registers;
    static constexpr quotient_rule rule = quotient_rule::nearest_fused;
    static constexpr int32_t last_float_cell = last_float_cell_fused;
    static constexpr T round = round_float;
    static V mul_add(V a, V b, V c) { return (V)_mm512_fmadd_ps((__m512)a, (__m512)b, (__m512)c); }
};

struct avx512_double {
    typedef double T;
    typedef f64x8 V;
    typedef i64x8 I;
    static constexpr int W = 8;
    static constexpr int R = avx512_registers;
    static constexpr quotient_rule rule = quotient_rule::nearest_fused;
    static constexpr T round = round_double;
    static V mul_add(V a, V b, V c) { return (V)_mm512_fmadd_pd((__m512d)a, (__m512d)b, (__m512d)c); }
};

}  // namespace

extern const vector_kernel avx512_kernel = {
    avx512_float::rule, avx512_double::rule, avx512_float::last_float_cell,
    avx512_float::W * avx512_float::R, avx512_double::W * avx512_double::R,
};

void avx512_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values)
{
    vector_batch<avx512_float, avx512_double>(cell, len, steps, values);
}

}  // namespace buffer
