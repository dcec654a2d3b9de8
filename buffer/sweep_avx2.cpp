// The vector sweep with AVX2 and FMA: the traits of its float and int32
// blocks, and its row of the path table.
#include <immintrin.h>

#include "buffer/vector_sweep.h"
#include "pi_sweep_features.h"

namespace buffer {
namespace {

// [form] begin
// Eight float lanes with nearest_fused (float range to cell 220,752), above
// them eight int32 lanes. Registers per block: more than the set has, since a
// few spills cost less than a tick that waits for the latency of the one
// before: on x86-64 twelve float chains, whose constants the loop reads from
// the room, and twelve int32 ones in flight ran fastest (ten did while 10v
// took two shifts and an add); on i686 the counts of each kind are the
// fastest of the windows-x86 quiet programs timed under Wine whose frame
// stays within 2 KB, builds differing in one count run in turn on one core
// (re-measure with sweep_study, bench/compare, and the windows-x86 build
// under Wine).
constexpr quotient_rule avx2_float_rule = quotient_rule::nearest_fused;
#ifdef __x86_64__
constexpr int avx2_float_registers = 12;
constexpr int avx2_int32_registers = 12;
#else
constexpr int avx2_float_registers = 16;
constexpr int avx2_int32_registers = 24;
#endif
// [form] end

// Eight float lanes with a fused multiply-add.
struct avx2_float {
    using elem = float;
    using vec = __m256;
    using ivec = int32_t __attribute__((vector_size(32)));
    static constexpr int lanes = 8, registers = avx2_float_registers;
    static constexpr quotient_rule rule = avx2_float_rule;
    static constexpr int32_t last_float_cell = float_reach(rule);
    static vec mul_add(vec a, vec b, vec c) { return _mm256_fmadd_ps(a, b, c); }
    static vec floor(vec a) { return _mm256_floor_ps(a); }
};

// The int32 blocks: eight 32-bit lanes, rule multiply_high. The two
// 32x32->64 multiplies take the even lanes and the odd ones (shifted down),
// and a blend gathers the high halves in lane order.
struct avx2_int32 {
    using elem = int32_t;
    using vec = int32_t __attribute__((vector_size(32)));
    using uvec = uint32_t __attribute__((vector_size(32)));
    using ivec = vec;
    static constexpr int lanes = 8, registers = avx2_int32_registers;
    static constexpr quotient_rule rule = quotient_rule::multiply_high;
    // M of the even and of the odd lanes, each in the low half of a 64-bit
    // lane, and s.
    struct quotient_constants {
        __m256i even, odd, shift;
    };
    static quotient_constants quotient_constants_of(const uint32_t *multiplier, const int32_t *shift)
    {
        uint64_t even[4], odd[4];
        for (int l = 0; l < 4; l++) {
            even[l] = multiplier[2 * l];
            odd[l] = multiplier[2 * l + 1];
        }
        quotient_constants k;
        __builtin_memcpy(&k.even, even, sizeof even);
        __builtin_memcpy(&k.odd, odd, sizeof odd);
        __builtin_memcpy(&k.shift, shift, sizeof k.shift);
        return k;
    }
    static vec quotient(vec x, const quotient_constants &k)
    {
        using u64x4 = uint64_t __attribute__((vector_size(32)));
        const __m256i even = _mm256_mul_epu32((__m256i)x, k.even);
        const __m256i odd = _mm256_mul_epu32((__m256i)((u64x4)x >> 32), k.odd);
        const __m256i high = _mm256_blend_epi32((__m256i)((u64x4)even >> 32), odd, 0xaa);
        return (vec)_mm256_srlv_epi32(high, k.shift);
    }
};

// The batch over the whole array.
void avx2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                const batch_progress *progress)
{
    vector_batch<avx2_float, avx2_int32>(cell, len, steps, values, carry, progress);
}

// Compiled with the set's flags, yet called on every processor: it holds no
// vector code (the tests on emulated processors without the set run it).
// The set's features are listed in cmake/vector_sweeps.cmake.
bool avx2_runs_here()
{
    return PI_SWEEP_RUNS_HERE_avx2;
}

constexpr vector_kernel avx2_kernel = kernel_constants<avx2_float, avx2_int32>();

}  // namespace

// The set's row of the path table.
extern const sweep_path avx2_path = {"avx2", avx2_batch, avx2_runs_here, &avx2_kernel};

}  // namespace buffer
