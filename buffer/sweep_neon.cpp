// The vector sweep with Advanced SIMD (NEON) on AArch64: the traits of its
// float and double blocks, and its row of the path table.
#include <arm_neon.h>

#include "buffer/vector_sweep.h"

namespace buffer {
namespace {

// [form] begin
// The vector sweep with Advanced SIMD (NEON) on AArch64: four floats or two
// doubles per register, fused multiply-add, so the rule is nearest_fused and
// the float range reaches cell 220,752. NEON has no rounding mode per
// instruction, and the nearest rule needs none: the sum with 1.5*2^23 rounds
// to nearest in the default mode.

// Registers per block, chosen by counting the instructions of the steady
// tick's loop in the disassembly, since speed cannot be measured under
// emulation (aarch64-linux-gnu-objdump -d
// build/linux-arm64/buffer/CMakeFiles/buffer_form.dir/sweep_neon.cpp.o).
// Each register needs six vectors (h, c and four constants), so past five
// the constants are reloaded from L1 in the loop; those loads go to the load
// pipes, beside the vector ones. A tick's chain (three multiply-adds and a
// subtraction) is the same for every count, and with 8 registers the vector
// instructions of one tick cover it on cores with four vector pipes as well
// as with two; the reloads add fewer instructions per update than the cells
// of a tick that would otherwise wait.
constexpr int neon_registers = 8;

struct neon_float {
    using elem = float;
    using vec = float32x4_t;
    using ivec = int32x4_t;
    static constexpr int lanes = 4;
    static constexpr int registers = neon_registers;
    static constexpr quotient_rule rule = quotient_rule::nearest_fused;
    static constexpr int32_t last_float_cell = float_reach(rule);
    static vec mul_add(vec a, vec b, vec c) { return vfmaq_f32(c, a, b); }
};

struct neon_double {
    using elem = double;
    using vec = float64x2_t;
    using ivec = int64x2_t;
    static constexpr int lanes = 2;
    static constexpr int registers = neon_registers;
    static constexpr quotient_rule rule = quotient_rule::nearest_fused;
    static vec mul_add(vec a, vec b, vec c) { return vfmaq_f64(c, a, b); }
};
// [form] end

// The batch over the whole array.
void neon_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                const batch_progress *progress)
{
    vector_batch<neon_float, neon_double>(cell, len, steps, values, carry, progress);
}

// Compiled with the set's flags, yet called on every processor: it holds no
// vector code (the tests on emulated processors without the set run it).
bool neon_runs_here()
{
    return true;  // Advanced SIMD is part of every AArch64 processor
}

constexpr vector_kernel neon_kernel = kernel_constants<neon_float, neon_double>();

}  // namespace

// The set's row of the path table.
extern const sweep_path neon_path = {"neon", neon_batch, neon_runs_here, &neon_kernel};

}  // namespace buffer
