// The vector sweep with Advanced SIMD (NEON) on AArch64: the traits of its
// float and int32 blocks, from which vector_sweep.h makes its row of the
// path table.
#include <arm_neon.h>

#include "buffer/vector_sweep.h"

namespace buffer {
namespace {

// Four float lanes with nearest_fused (float range to cell 220,752), above
// them four int32 lanes, which llvm-mca estimates faster per cell than the
// two double lanes they replace on each of its ARM64 models
// (docs/performance.md).
// Registers per block: speed cannot be measured under emulation, so each is
// the smallest count within 1 % of the least geometric mean, over the
// models, of the compiled steady tick's estimated cycles per cell against
// each model's best count (bench/mca --counts; docs/performance.md). The
// models disagree: no count is near the best on every one.
constexpr quotient_rule neon_float_rule = quotient_rule::nearest_fused;
constexpr int neon_float_registers = 10;
constexpr int neon_int32_registers = 8;

// Four float lanes with a fused multiply-add, no rounding mode per
// instruction.
struct neon_float {
    using elem = float;
    using vec = float32x4_t;
    using ivec = int32_t __attribute__((vector_size(16)));
    static constexpr int lanes = 4, registers = neon_float_registers;
    static constexpr quotient_rule rule = neon_float_rule;
    static vec mul_add(vec a, vec b, vec c) { return vfmaq_f32(c, a, b); }
};

// The int32 blocks: four 32-bit lanes, rule multiply_high with M and b from
// int32_quotient. The two 32x32->64 multiplies (exact) take the low two
// lanes and the high two, and an unzip of their odd halves gathers the high
// halves floor(x*M / 2^32) in lane order; a shift left by -b (Advanced SIMD
// shifts by a signed count per lane, right where it is negative) divides
// them by 2^b, rounding down: q = floor(x*M / 2^(32+b)) (Int32 blocks).
struct neon_int32 {
    using elem = int32_t;
    using vec = int32_t __attribute__((vector_size(16)));
    using uvec = uint32_t __attribute__((vector_size(16)));
    using ivec = vec;
    static constexpr int lanes = 4, registers = neon_int32_registers;
    static constexpr quotient_rule rule = quotient_rule::multiply_high;
    // M of each lane, and -b.
    struct quotient_constants {
        uint32x4_t multiplier;
        int32x4_t minus_shift;
    };
    static quotient_constants quotient_constants_of(const uint32_t *multiplier, const int32_t *shift)
    {
        const int32_t minus_shift[lanes] = {-shift[0], -shift[1], -shift[2], -shift[3]};
        return {vld1q_u32(multiplier), vld1q_s32(minus_shift)};
    }
    static vec quotient(vec x, const quotient_constants &k)
    {
        const uint32x4_t ux = (uint32x4_t)x;
        const uint64x2_t low = vmull_u32(vget_low_u32(ux), vget_low_u32(k.multiplier));
        const uint64x2_t high = vmull_high_u32(ux, k.multiplier);
        const uint32x4_t halves = vuzp2q_u32(vreinterpretq_u32_u64(low), vreinterpretq_u32_u64(high));
        return (vec)vshlq_u32(halves, k.minus_shift);
    }
};

}  // namespace

PI_SWEEP_PATH(neon, neon_float, neon_int32);

}  // namespace buffer
