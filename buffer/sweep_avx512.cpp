// The vector sweep with AVX-512: the traits of its float and int32 blocks,
// from which vector_sweep.h makes its row of the path table.
#include <immintrin.h>

#include "buffer/vector_sweep.h"

namespace buffer {
namespace {

// [form] begin
// Sixteen float lanes with floor_half_down_fused: its y = x + 1/2 needs no
// per-cell constant, three per register where nearest_fused reads four, and
// its range ends a little short of nearest_fused's; above them sixteen int32
// lanes, faster than the eight doubles they replace. Registers per block: on
// x86-64 the float blocks' constants read from the room (a tick of eight
// waited for its latency); on i686, the more the faster for both kinds
// despite the spills (the windows-x86 quiet programs timed under Wine, one
// count changed at a time), up to the most whose ramp the carry buffer's
// padding covers (float) and whose frame stays within 2 KB (int32);
// re-measure with sweep_study, bench/compare, and Wine.
constexpr quotient_rule avx512_float_rule = quotient_rule::floor_half_down_fused;
#ifdef __x86_64__
constexpr int avx512_float_registers = 12;
constexpr int avx512_int32_registers = 12;
#else
constexpr int avx512_float_registers = 16;
constexpr int avx512_int32_registers = 8;
#endif
// [form] end

// Sixteen float lanes with a fused multiply-add and a rounding mode per
// instruction.
struct avx512_float {
    using elem = float;
    using vec = __m512;
    using ivec = int32_t __attribute__((vector_size(64)));
    static constexpr int lanes = 16, registers = avx512_float_registers;
    static constexpr quotient_rule rule = avx512_float_rule;
    static vec mul_add(vec a, vec b, vec c) { return _mm512_fmadd_ps(a, b, c); }
    // floor_half_down_fused: f = y*r + 2^23 rounded once towards minus
    // infinity, less 2^23.
    static vec quotient(vec y, vec r)
    {
        const vec two_to_23 = vec{} + 8388608.0f;
        return _mm512_fmadd_round_ps(y, r, two_to_23, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC) - two_to_23;
    }
};

// The int32 blocks: sixteen 32-bit lanes, rule multiply_high. The two
// 32x32->64 multiplies take the even lanes and the odd ones (moved down by a
// shuffle), and a second shuffle, merged under the mask of the even lanes,
// gathers the high halves in lane order. Shuffles within 128-bit lanes run
// on more of the vector pipes than a two-source permute, and sooner, and the
// quotient lies on the chain from one tick's carry to the next. The
// zero-masking forms with every lane set stand where GCC 12 reports the
// undefined source of the plain ones as used uninitialized.
struct avx512_int32 {
    using elem = int32_t;
    using vec = int32_t __attribute__((vector_size(64)));
    using uvec = uint32_t __attribute__((vector_size(64)));
    using ivec = vec;
    static constexpr int lanes = 16, registers = avx512_int32_registers;
    static constexpr quotient_rule rule = quotient_rule::multiply_high;
    // M of the even and of the odd lanes, each in the low half of a 64-bit
    // lane, and b.
    struct quotient_constants {
        __m512i even, odd, shift;
    };
    static quotient_constants quotient_constants_of(const uint32_t *multiplier, const int32_t *shift)
    {
        uint64_t even[8], odd[8];
        for (int l = 0; l < 8; l++) {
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
        // Dwords 1, 1, 3, 3 of each 128-bit lane: the odd lanes moved down,
        // or the high halves of the even lanes' products.
        constexpr _MM_PERM_ENUM odd_down = _MM_PERM_DDBB;
        const __m512i odd_lanes = _mm512_maskz_shuffle_epi32(0xffff, (__m512i)x, odd_down);
        const __m512i even = _mm512_maskz_mul_epu32(0xff, (__m512i)x, k.even);
        const __m512i odd = _mm512_maskz_mul_epu32(0xff, odd_lanes, k.odd);
        const __m512i high = _mm512_mask_shuffle_epi32(odd, 0x5555, even, odd_down);
        return (vec)_mm512_maskz_srlv_epi32(0xffff, high, k.shift);
    }
};

}  // namespace

PI_SWEEP_PATH(avx512, avx512_float, avx512_int32);

}  // namespace buffer
