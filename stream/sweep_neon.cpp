// The vector sweep with Advanced SIMD (NEON) on AArch64: the traits of its
// float and double blocks, and its row of the path table.
#include <arm_neon.h>

#include "stream/vector_sweep.h"

namespace stream {
namespace {

// [form] begin
// The vector sweep with Advanced SIMD (NEON) on AArch64: four float or two
// double lanes. NEON has a fused multiply-add but no rounding mode per
// instruction, so the float blocks take nearest_fused, exact up to cell
// 220,752 (vector_sweep.h gives the proof); the double blocks take
// floor_half with FRINTM.
//
// Registers per block, chosen by the instructions of the steady tick in the
// disassembly, since speed cannot be measured under emulation: the most
// registers whose live vectors (h, c, multiplier, divisor, inverse and, for
// the float blocks, the refill 9*i) fit the 32 vector registers with the
// fewest instructions per cell update and no reload from the stack; one
// register more spills. Recount with
// `aarch64-linux-gnu-objdump -d build/linux-arm64/stream/CMakeFiles/stream_form.dir/sweep_neon.cpp.o`
// for each candidate count.

struct neon_float {
    using elem = float;
    using vec = float32x4_t;
    using ivec = int32_t __attribute__((vector_size(16)));
    static constexpr int lanes = 4;
    static constexpr int registers = 4;
    static constexpr quotient_rule rule = quotient_rule::nearest_fused;
    static constexpr int32_t last_float_cell = float_reach(rule);
    static vec mul_add(vec a, vec b, vec c) { return vfmaq_f32(c, a, b); }
    static vec splat(elem e) { return vdupq_n_f32(e); }
    static vec quotient(vec y, vec inverse)
    {
        const vec shift = splat(12582912.0f);  // 1.5*2^23
        return vsubq_f32(vfmaq_f32(shift, y, inverse), shift);
    }
};

struct neon_double {
    using elem = double;
    using vec = float64x2_t;
    using ivec = int64_t __attribute__((vector_size(16)));
    static constexpr int lanes = 2;
    static constexpr int registers = 5;
    static constexpr quotient_rule rule = quotient_rule::floor_half;
    static vec mul_add(vec a, vec b, vec c) { return vfmaq_f64(c, a, b); }
    static vec splat(elem e) { return vdupq_n_f64(e); }
    static vec quotient(vec y, vec inverse) { return vrndmq_f64(vmulq_f64(y, inverse)); }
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

}  // namespace stream
