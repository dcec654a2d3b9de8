// The vector sweep with SSE2: four floats or two doubles per register, no
// fused multiply-add, so the rule is nearest_unfused and the float range ends
// at cell 110,375.
#include <emmintrin.h>

#include "buffer/vector_sweep.h"

namespace buffer {
namespace {

typedef float f32x4 __attribute__((vector_size(16)));
typedef double f64x2 __attribute__((vector_size(16)));
typedef int32_t i32x4 __attribute__((vector_size(16)));
typedef int64_t i64x2 __attribute__((vector_size(16)));

// Registers per block: more than the set has, since a few spills cost less
// than a tick that waits for the latency of the one before. Re-measure with
// the i686 build under Wine: cmake --build --preset windows-x86 --target
// sweep_study, then run build/windows-x86/bench/sweep_study.exe.
constexpr int sse2_registers = 8;

struct sse2_float {
    using elem = float;
    using vec = f32x4;
    using ivec = i32x4;
    static constexpr int lanes = 4;
    static constexpr int registers = sse2_registers;
    static constexpr quotient_rule rule = quotient_rule::nearest_unfused;
    static constexpr int32_t last_float_cell = float_reach(rule);
    static vec mul_add(vec a, vec b, vec c) { return a * b + c; }
};

struct sse2_double {
    using elem = double;
    using vec = f64x2;
    using ivec = i64x2;
    static constexpr int lanes = 2;
    static constexpr int registers = sse2_registers;
    static constexpr quotient_rule rule = quotient_rule::nearest_unfused;
    static vec mul_add(vec a, vec b, vec c) { return a * b + c; }
};

}  // namespace

extern const vector_kernel sse2_kernel = {
    sse2_float::rule,
    sse2_double::rule,
    sse2_float::last_float_cell,
    sse2_float::lanes * sse2_float::registers,
    sse2_double::lanes * sse2_double::registers,
};

void sse2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                const batch_progress *progress)
{
    vector_batch<sse2_float, sse2_double>(cell, len, steps, values, carry, progress);
}

}  // namespace buffer
