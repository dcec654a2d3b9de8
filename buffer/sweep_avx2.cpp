// The vector sweep with AVX2 and FMA: the traits of its float and double
// blocks, and its row of the path table.
#include <immintrin.h>

#include "buffer/vector_sweep.h"

namespace buffer {
namespace {

// [form] begin
// The vector sweep with AVX2 and FMA: eight floats or four doubles per
// register, rule nearest_fused, float range up to cell 220,752.

using f32x8 = float __attribute__((vector_size(32)));
using f64x4 = double __attribute__((vector_size(32)));
using i32x8 = int32_t __attribute__((vector_size(32)));
using i64x4 = int64_t __attribute__((vector_size(32)));

// Registers per block: more than the set has, since a few spills cost less
// than a tick that waits for the latency of the one before. Re-measure:
// cmake --build --preset default --target sweep_study &&
// build/default/bench/sweep_study (and the windows-x86 build under Wine).
constexpr int avx2_registers = 8;

struct avx2_float {
    using elem = float;
    using vec = f32x8;
    using ivec = i32x8;
    static constexpr int lanes = 8;
    static constexpr int registers = avx2_registers;
    static constexpr quotient_rule rule = quotient_rule::nearest_fused;
    static constexpr int32_t last_float_cell = float_reach(rule);
    static vec mul_add(vec a, vec b, vec c) { return (vec)_mm256_fmadd_ps((__m256)a, (__m256)b, (__m256)c); }
};

struct avx2_double {
    using elem = double;
    using vec = f64x4;
    using ivec = i64x4;
    static constexpr int lanes = 4;
    static constexpr int registers = avx2_registers;
    static constexpr quotient_rule rule = quotient_rule::nearest_fused;
    static vec mul_add(vec a, vec b, vec c) { return (vec)_mm256_fmadd_pd((__m256d)a, (__m256d)b, (__m256d)c); }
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

}  // namespace buffer
