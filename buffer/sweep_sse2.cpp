// The vector sweep with SSE2: the traits of its float and double blocks,
// and its row of the path table.
#include <emmintrin.h>

#include "buffer/vector_sweep.h"

namespace buffer {
namespace {

// [form] begin
// The vector sweep with SSE2: four floats or two doubles per register, no
// fused multiply-add, so the rule is nearest_unfused and the float range ends
// at cell 110,375.

using f32x4 = float __attribute__((vector_size(16)));
using f64x2 = double __attribute__((vector_size(16)));
using i32x4 = int32_t __attribute__((vector_size(16)));
using i64x2 = int64_t __attribute__((vector_size(16)));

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
// [form] end

// The batch over the whole array.
void sse2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                const batch_progress *progress)
{
    vector_batch<sse2_float, sse2_double>(cell, len, steps, values, carry, progress);
}

// Compiled with the set's flags, yet called on every processor: it holds no
// vector code (the tests on emulated processors without the set run it).
bool sse2_runs_here()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2");
}

constexpr vector_kernel sse2_kernel = kernel_constants<sse2_float, sse2_double>();

}  // namespace

// The set's row of the path table.
extern const sweep_path sse2_path = {"sse2", sse2_batch, sse2_runs_here, &sse2_kernel};

}  // namespace buffer
