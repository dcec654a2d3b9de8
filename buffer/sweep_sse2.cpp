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
    static constexpr quotient_rule rule = quotient_rule::nearest_unfused;
    static constexpr int32_t last_float_cell = last_float_cell_unfused;
    static constexpr T round = round_float;
    static V mul_add(V a, V b, V c) { return a * b + c; }
};

struct sse2_double {
    typedef double T;
    typedef f64x2 V;
    typedef i64x2 I;
    static constexpr int W = 2;
    static constexpr int R = sse2_registers;
    static constexpr quotient_rule rule = quotient_rule::nearest_unfused;
    static constexpr T round = round_double;
    static V mul_add(V a, V b, V c) { return a * b + c; }
};

}  // namespace

extern const vector_kernel sse2_kernel = {
    sse2_float::rule, sse2_double::rule, sse2_float::last_float_cell,
    sse2_float::W * sse2_float::R, sse2_double::W * sse2_double::R,
};

void sse2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values)
{
    vector_batch<sse2_float, sse2_double>(cell, len, steps, values);
}

}  // namespace buffer
