// The vector sweep with AVX-512: the traits of its float and double blocks,
// and its row of the path table.
#include <immintrin.h>

#include "stream/vector_sweep.h"

namespace stream {
namespace {

// [form] begin
// The vector sweep with AVX-512: sixteen float or eight double lanes. The
// float blocks take floor_half_down_fused, with the rounding mode given in
// the instruction: its y = x + 1/2 needs no per-lane refill, and its range
// ends only 5,660 cells short of nearest_fused's. The double blocks take
// floor_half. The zero-masking forms stand where GCC 12 warns about the
// undefined source of the plain ones. Registers per block as for SSE2
// (sweep_sse2.cpp); re-measure with
// `cmake --build --preset default --target bench` (bench/run).

#if defined(__x86_64__)
constexpr int avx512_registers = 8;
#else
constexpr int avx512_registers = 6;
#endif

struct avx512_float {
    using elem = float;
    using vec = __m512;
    using ivec = int32_t __attribute__((vector_size(64)));
    static constexpr int lanes = 16;
    static constexpr int registers = avx512_registers;
    static constexpr quotient_rule rule = quotient_rule::floor_half_down_fused;
    static constexpr int32_t last_float_cell = float_reach(rule);
    static vec mul_add(vec a, vec b, vec c) { return _mm512_fmadd_ps(a, b, c); }
    static vec splat(elem e) { return _mm512_set1_ps(e); }
    static vec quotient(vec y, vec inverse)
    {
        const vec shift = splat(8388608.0f);  // 2^23
        return _mm512_fmadd_round_ps(y, inverse, shift, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC) - shift;
    }
};

struct avx512_double {
    using elem = double;
    using vec = __m512d;
    using ivec = int64_t __attribute__((vector_size(64)));
    static constexpr int lanes = 8;
    static constexpr int registers = avx512_registers;
    static constexpr quotient_rule rule = quotient_rule::floor_half;
    static vec mul_add(vec a, vec b, vec c) { return _mm512_fmadd_pd(a, b, c); }
    static vec splat(elem e) { return _mm512_set1_pd(e); }
    static vec quotient(vec y, vec inverse)
    {
        return _mm512_maskz_roundscale_pd(0xff, y * inverse, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    }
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

}  // namespace stream
