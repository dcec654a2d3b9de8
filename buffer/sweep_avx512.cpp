// The vector sweep with AVX-512: sixteen floats or eight doubles per
// register, rule nearest_fused, float range up to cell 220,752.
#include <immintrin.h>

#include "buffer/vector_sweep.h"

namespace buffer {
namespace {

typedef float f32x16 __attribute__((vector_size(64)));
typedef double f64x8 __attribute__((vector_size(64)));
typedef int32_t i32x16 __attribute__((vector_size(64)));
typedef int64_t i64x8 __attribute__((vector_size(64)));

// Registers per block: of the 32 of x86-64 a wide range is about as fast,
// of the 8 of i686 3 or 4 are best. Re-measure: cmake --build --preset
// default --target sweep_study && build/default/bench/sweep_study (and the
// windows-x86 build under Wine).
#ifdef __x86_64__
constexpr int avx512_registers = 8;
#else
constexpr int avx512_registers = 4;
#endif

struct avx512_float {
    using elem = float;
    using vec = f32x16;
    using ivec = i32x16;
    static constexpr int lanes = 16;
    static constexpr int registers = avx512_registers;
    static constexpr quotient_rule rule = quotient_rule::nearest_fused;
    static constexpr int32_t last_float_cell = float_reach(rule);
    static vec mul_add(vec a, vec b, vec c) { return (vec)_mm512_fmadd_ps((__m512)a, (__m512)b, (__m512)c); }
};

struct avx512_double {
    using elem = double;
    using vec = f64x8;
    using ivec = i64x8;
    static constexpr int lanes = 8;
    static constexpr int registers = avx512_registers;
    static constexpr quotient_rule rule = quotient_rule::nearest_fused;
    static vec mul_add(vec a, vec b, vec c) { return (vec)_mm512_fmadd_pd((__m512d)a, (__m512d)b, (__m512d)c); }
};

}  // namespace

extern const vector_kernel avx512_kernel = {
    avx512_float::rule,
    avx512_double::rule,
    avx512_float::last_float_cell,
    avx512_float::lanes * avx512_float::registers,
    avx512_double::lanes * avx512_double::registers,
};

void avx512_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                  const batch_progress *progress)
{
    vector_batch<avx512_float, avx512_double>(cell, len, steps, values, carry, progress);
}

}  // namespace buffer
