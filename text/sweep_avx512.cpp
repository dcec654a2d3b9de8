// The vector sweep for AVX-512: 16 float or 8 double lanes.
#include <immintrin.h>

#include "vector_sweep.h"

namespace text {

namespace {

// Four registers of four vectors: a tick's updates form four chains, enough
// to hide the latency of a chain's multiply-add, multiply and floor. Measured
// on an AMD EPYC (Zen 4) at 4096 steps: 0.079 ns per update in float (0.021
// times the plain loop's 3.8 ns), against 0.11 with two vectors per register
// and no gain from more; the same shape is best in double.
struct avx512_float {
    typedef float elem;
    typedef __m512 vec;
    typedef int32_t ivec __attribute__((vector_size(64)));
    static constexpr int lanes = 16, registers = 4, vectors = 4;
    static constexpr quotient_rule rule = quotient_rule::floor_half_down_fused;
    static constexpr int32_t last_float_cell = 215092;
    static vec mul_add(vec a, vec b, vec c) { return _mm512_fmadd_ps(a, b, c); }
    // The floor inside one fused multiply-add, which widens the float range
    // to twice that of the common rule: s = x'*r + 2^23 rounded once, towards
    // minus infinity. While x'*r < 2^23, s lies in [2^23, 2^24), where the
    // floats are the integers, so s = 2^23 + floor(x'*r) and s - 2^23 is
    // exact. And floor(x'*r) = floor(x'/d): r = fl(1/d) is within u/d of 1/d
    // (u = 2^-24), so x'*r within x'u/d < 1/(2d) of x'/d while x' < 2^23, and
    // x'/d lies at least 1/(2d) from every integer. x' <= 39i + 19.5 < 2^23
    // holds up to cell 215,092 (8,388,607.5). The other products and sums stay
    // integers or half-integers below 2^23: exact.
    static vec quotient(vec x, vec r)
    {
        const vec two_to_23 = vec{} + 8388608.0f;
        return _mm512_fmadd_round_ps(x, r, two_to_23, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC) - two_to_23;
    }
};

struct avx512_double {
    typedef double elem;
    typedef __m512d vec;
    typedef int64_t ivec __attribute__((vector_size(64)));
    static constexpr int lanes = 8, registers = 4, vectors = 4;
    static constexpr quotient_rule rule = quotient_rule::floor_half;
    static vec mul_add(vec a, vec b, vec c) { return _mm512_fmadd_pd(a, b, c); }
    // The masked form with every lane set: the plain one starts from an
    // undefined vector, which GCC 12 reports as used uninitialized.
    static vec floor(vec a) { return _mm512_mask_roundscale_pd(a, 0xff, a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
};

}  // namespace

void avx512_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values)
{
    vector_batch<avx512_float, avx512_double>(cell, len, steps, values);
}

const vector_kernel avx512_kernel = kernel_constants<avx512_float, avx512_double>();

}  // namespace text
