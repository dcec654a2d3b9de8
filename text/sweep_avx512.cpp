// The vector sweep with AVX-512: the traits of its float and double blocks,
// and its row of the path table.
#include <immintrin.h>

#include "text/vector_sweep.h"

namespace text {
namespace {

// [form] begin
// The vector sweep for AVX-512: 16 float or 8 double lanes.

// Four registers of four vectors: a tick's updates form four chains, enough
// to hide the latency of a chain's multiply-add and quotient; fewer vectors
// leave it bare and more gain nothing, in float and in double. Re-measure
// with cmake --build --preset default --target sweep_study &&
// build/default/bench/sweep_study (bench/run for the programs).
struct avx512_float {
    using elem = float;
    using vec = __m512;
    using ivec = int32_t __attribute__((vector_size(64)));
    static constexpr int lanes = 16, registers = 4, vectors = 4;
    static constexpr quotient_rule rule = quotient_rule::floor_half_down_fused;
    static constexpr int32_t last_float_cell = float_reach(rule);
    static vec mul_add(vec a, vec b, vec c) { return _mm512_fmadd_ps(a, b, c); }
    // s = y*r + 2^23 rounded once towards minus infinity, less 2^23; the
    // rule's proof and range are in vector_sweep.h. The nearest rule would
    // reach cell 220,752 with as many operations; this one keeps the offset
    // 1/2 common to all cells, one constant fewer to load per cell.
    static vec quotient(vec y, vec r)
    {
        const vec two_to_23 = vec{} + 8388608.0f;
        return _mm512_fmadd_round_ps(y, r, two_to_23, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC) - two_to_23;
    }
};

struct avx512_double {
    using elem = double;
    using vec = __m512d;
    using ivec = int64_t __attribute__((vector_size(64)));
    static constexpr int lanes = 8, registers = 4, vectors = 4;
    static constexpr quotient_rule rule = quotient_rule::floor_half;
    static vec mul_add(vec a, vec b, vec c) { return _mm512_fmadd_pd(a, b, c); }
    // The masked form with every lane set: the plain one starts from an
    // undefined vector, which GCC 12 reports as used uninitialized.
    static vec floor(vec a) { return _mm512_mask_roundscale_pd(a, 0xff, a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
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

}  // namespace text
