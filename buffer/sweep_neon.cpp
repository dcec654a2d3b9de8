// The vector sweep with Advanced SIMD (NEON) on AArch64: four floats or two
// doubles per register, fused multiply-add, so the rule is nearest_fused and
// the float range reaches cell 220,752. NEON has no rounding mode per
// instruction, and the nearest rule needs none: the sum with 1.5*2^23 rounds
// to nearest in the default mode.
#include <arm_neon.h>

#include "buffer/vector_sweep.h"

namespace buffer {
namespace {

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

}  // namespace

extern const vector_kernel neon_kernel = {
    neon_float::rule,
    neon_double::rule,
    neon_float::last_float_cell,
    neon_float::lanes * neon_float::registers,
    neon_double::lanes * neon_double::registers,
};

void neon_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                const batch_progress *progress)
{
    vector_batch<neon_float, neon_double>(cell, len, steps, values, carry, progress);
}

}  // namespace buffer
