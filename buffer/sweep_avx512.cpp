// The vector sweep with AVX-512: the traits of its float and double blocks,
// and its row of the path table.
#include <immintrin.h>

#include "buffer/vector_sweep.h"

namespace buffer {
namespace {

// [form] begin
// The vector sweep with AVX-512: sixteen floats or eight doubles per
// register, rule nearest_fused, float range up to cell 220,752.

using f32x16 = float __attribute__((vector_size(64)));
using f64x8 = double __attribute__((vector_size(64)));
using i32x16 = int32_t __attribute__((vector_size(64)));
using i64x8 = int64_t __attribute__((vector_size(64)));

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
// [form] end

// The batch over the whole array.
void avx512_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                  const batch_progress *progress)
{
    vector_batch<avx512_float, avx512_double>(cell, len, steps, values, carry, progress);
}

// Compiled with the set's flags, yet called on every processor: it holds no
// vector code (the tests on emulated processors without the set run it).
bool avx512_runs_here()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}

constexpr vector_kernel avx512_kernel = kernel_constants<avx512_float, avx512_double>();

}  // namespace

// The set's row of the path table.
extern const sweep_path avx512_path = {"avx512", avx512_batch, avx512_runs_here, &avx512_kernel};

}  // namespace buffer
