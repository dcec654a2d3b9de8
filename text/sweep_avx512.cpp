// The vector sweep for AVX-512: 16 float or 8 double lanes.
#include <immintrin.h>

#include "vector_sweep.h"
#include "vector_sweep_paths.h"

namespace {

// Four registers of four parts: a tick's updates form four chains, enough to
// hide the latency of a chain's multiply-add, multiply and floor. Measured on
// a Zen 4 processor at 4096 steps: 0.079 ns per update in float, against 0.11
// with two parts and no gain from more; the same shape is best in double.
struct avx512_float {
    typedef float elem;
    typedef __m512 vec;
    typedef int32_t ivec __attribute__((vector_size(64)));
    static constexpr int lanes = 16, registers = 4, parts = 4;
    static constexpr int32_t last_exact_cell = 107545;
    static vec mul_add(vec a, vec b, vec c) { return _mm512_fmadd_ps(a, b, c); }
    // The masked form with every lane set: the plain one starts from an
    // undefined vector, which GCC 12 reports as used uninitialized.
    static vec floor(vec a) { return _mm512_mask_roundscale_ps(a, 0xffff, a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
};

struct avx512_double {
    typedef double elem;
    typedef __m512d vec;
    typedef int64_t ivec __attribute__((vector_size(64)));
    static constexpr int lanes = 8, registers = 4, parts = 4;
    static vec mul_add(vec a, vec b, vec c) { return _mm512_fmadd_pd(a, b, c); }
    static vec floor(vec a) { return _mm512_mask_roundscale_pd(a, 0xff, a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
};

}  // namespace

void avx512_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *value)
{
    vector_batch<avx512_float, avx512_double>(cell, len, steps, value);
}
