// The vector sweep with SSE2: four floats or two doubles per register, no
// fused multiply-add, so the float range ends at cell 110,375.
#include <emmintrin.h>

#include "vector_sweep.h"

namespace buffer {

namespace {

// Registers per block, by measurement (N = 10,000, AMD EPYC (Zen 4), i686
// under Wine): more than fit, since a few spills cost less than a tick that
// waits for the latency of the one before.
constexpr int sse2_registers = 8;

struct sse2_float {
    typedef float T;
    typedef f32x4 V;
    typedef i32x4 I;
    static constexpr int W = 4;
    static constexpr int R = sse2_registers;
    static constexpr bool fused = false;
    static constexpr T round = round_float;
    static V mul_add(V a, V b, V c) { return a * b + c; }
};

struct sse2_double {
    typedef double T;
    typedef f64x2 V;
    typedef i64x2 I;
    static constexpr int W = 2;
    static constexpr int R = sse2_registers;
    static constexpr T round = round_double;
    static V mul_add(V a, V b, V c) { return a * b + c; }
};

}  // namespace

void sse2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values)
{
    vector_batch<sse2_float, sse2_double>(cell, len, steps, values);
}

}  // namespace buffer
