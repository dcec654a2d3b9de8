// The vector sweep with Advanced SIMD (NEON) on AArch64: the traits of its
// float and double blocks, and its row of the path table.
#include <arm_neon.h>

#include "stream/vector_sweep.h"
#include "pi_sweep_features.h"

namespace stream {
namespace {

// [form] begin
// nearest_fused in float (range to cell 220,752), floor_half in double.
// Registers per block, chosen by the instructions of the steady tick in the
// disassembly, since speed cannot be measured under emulation: the most whose
// live vectors fit the 32 vector registers with no reload from the stack.
// Recount with aarch64-linux-gnu-objdump -d on
// build/linux-arm64/stream/CMakeFiles/stream_form.dir/sweep_neon.cpp.o.
constexpr quotient_rule neon_float_rule = quotient_rule::nearest_fused;
constexpr quotient_rule neon_double_rule = quotient_rule::floor_half;
constexpr int neon_float_registers = 4;
constexpr int neon_double_registers = 5;
// [form] end

// Four float lanes with a fused multiply-add, no rounding mode per
// instruction.
struct neon_float {
    using elem = float;
    using vec = float32x4_t;
    using ivec = int32_t __attribute__((vector_size(16)));
    static constexpr int lanes = 4, registers = neon_float_registers;
    static constexpr quotient_rule rule = neon_float_rule;
    static constexpr int32_t last_float_cell = float_reach(rule);
    static vec mul_add(vec a, vec b, vec c) { return vfmaq_f32(c, a, b); }
    static vec floor(vec a) { return vrndmq_f32(a); }
};

// Two double lanes.
struct neon_double {
    using elem = double;
    using vec = float64x2_t;
    using ivec = int64_t __attribute__((vector_size(16)));
    static constexpr int lanes = 2, registers = neon_double_registers;
    static constexpr quotient_rule rule = neon_double_rule;
    static vec mul_add(vec a, vec b, vec c) { return vfmaq_f64(c, a, b); }
    static vec floor(vec a) { return vrndmq_f64(a); }
};

// The batch over the whole array.
void neon_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                const batch_progress *progress)
{
    vector_batch<neon_float, neon_double>(cell, len, steps, values, carry, progress);
}

// Compiled with the set's flags, yet called on every processor: it holds no
// vector code (the tests on emulated processors without the set run it).
// The set's features are listed in cmake/vector_sweeps.cmake.
bool neon_runs_here()
{
    return PI_SWEEP_RUNS_HERE_neon;
}

constexpr vector_kernel neon_kernel = kernel_constants<neon_float, neon_double>();

}  // namespace

// The set's row of the path table.
extern const sweep_path neon_path = {"neon", neon_batch, neon_runs_here, &neon_kernel};

}  // namespace stream
