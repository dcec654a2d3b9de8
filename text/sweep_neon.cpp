// The vector sweep with Advanced SIMD (NEON) on AArch64: the traits of its
// float and double blocks, and its row of the path table.
#include <arm_neon.h>

#include "text/vector_sweep.h"

namespace text {
namespace {

// [form] begin
// The vector sweep for Advanced SIMD (NEON) on ARM64: 4 float or 2 double
// lanes, with a fused multiply-add but no rounding mode per instruction.

// One register of eight vectors. Of the shapes compared in the inner loop's
// disassembly, one register of four vectors has the fewest instructions per
// update but only four chains of updates in flight; two registers of four and
// one of eight have eight chains and about as many vector-unit instructions
// per update (FMLA writes its accumulator, so updates cost register moves,
// and the constants of eight vectors are reloaded from the block's table),
// and one of eight has half the longest chain of a tick (within a tick each
// register waits for the carry of the register above). Speed cannot be
// measured under emulation: recount the loop with aarch64-linux-gnu-objdump
// -d on build/linux-arm64/text/CMakeFiles/text_core.dir/sweep_neon.cpp.o.
constexpr int neon_registers = 1, neon_vectors = 8;

// The nearest rule: without a rounding mode per instruction it reaches
// furthest (cell 220,752; the floor rule's plain product and floor reach
// 107,545), and with its four operations per update against five it needs no
// separate floor. Its proof is in vector_sweep.h.
struct neon_float {
    using elem = float;
    using vec = float32x4_t;
    using ivec = int32_t __attribute__((vector_size(16)));
    static constexpr int lanes = 4, registers = neon_registers, vectors = neon_vectors;
    static constexpr quotient_rule rule = quotient_rule::nearest_fused;
    static constexpr int32_t last_float_cell = float_reach(rule);
    static vec mul_add(vec a, vec b, vec c) { return vfmaq_f32(c, a, b); }
};

struct neon_double {
    using elem = double;
    using vec = float64x2_t;
    using ivec = int64_t __attribute__((vector_size(16)));
    static constexpr int lanes = 2, registers = neon_registers, vectors = neon_vectors;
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

}  // namespace text
