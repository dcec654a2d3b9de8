// The vector sweep with SSE2: four float or two double lanes, no fused
// multiply-add and no floor instruction, so floor_half with the floor taken
// by truncation (every product is positive). Registers per block: more than
// the eight vector registers of 32-bit x86 hold still pays, since the latency
// of a tick hides behind more independent registers while spills are cheap
// loads and stores in the first-level cache; re-measure with
// `cmake --build --preset default --target bench` (bench/run).
#include <immintrin.h>

#include "stream/vector_sweep.h"

namespace stream {

namespace {

#if defined(__x86_64__)
constexpr int sse2_registers = 10;
#else
constexpr int sse2_registers = 8;
#endif

struct sse2_float {
    using elem = float;
    using vec = __m128;
    using ivec = int32_t __attribute__((vector_size(16)));
    static constexpr int lanes = 4;
    static constexpr int registers = sse2_registers;
    static constexpr quotient_rule rule = quotient_rule::floor_half;
    static constexpr int32_t last_float_cell = 107545;
    static vec mul_add(vec a, vec b, vec c) { return a * b + c; }
    static vec splat(elem e) { return _mm_set1_ps(e); }
    static vec quotient(vec y, vec inverse) { return _mm_cvtepi32_ps(_mm_cvttps_epi32(y * inverse)); }
};

struct sse2_double {
    using elem = double;
    using vec = __m128d;
    using ivec = int64_t __attribute__((vector_size(16)));
    static constexpr int lanes = 2;
    static constexpr int registers = sse2_registers;
    static constexpr quotient_rule rule = quotient_rule::floor_half;
    static vec mul_add(vec a, vec b, vec c) { return a * b + c; }
    static vec splat(elem e) { return _mm_set1_pd(e); }
    static vec quotient(vec y, vec inverse) { return _mm_cvtepi32_pd(_mm_cvttpd_epi32(y * inverse)); }
};

}  // namespace

extern const vector_kernel sse2_kernel = {sse2_float::rule, sse2_double::rule, sse2_float::last_float_cell,
                                          sse2_float::lanes * sse2_float::registers,
                                          sse2_double::lanes * sse2_double::registers};

void sse2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                const batch_progress *progress)
{
    vector_batch<sse2_float, sse2_double>(cell, len, steps, values, carry, progress);
}

}  // namespace stream
