// The vector sweep with SSE2: the traits of its float and double blocks,
// from which vector_sweep.h makes its row of the path table.
#include <emmintrin.h>

#include "stream/vector_sweep.h"

namespace stream {
namespace {

// [form] begin
// floor_half, the floor taken by truncation. Registers per block: more than
// 32-bit x86's eight still pays, a tick's latency hidden behind more chains
// while spills stay in the first-level cache; on i686 the fastest count of
// the windows-x86 quiet programs timed under Wine, for both kinds of block
// (re-measure with bench/run).
constexpr quotient_rule sse2_float_rule = quotient_rule::floor_half;
constexpr quotient_rule sse2_double_rule = quotient_rule::floor_half;
#if defined(__x86_64__)
constexpr int sse2_float_registers = 10;
#else
constexpr int sse2_float_registers = 16;
#endif
constexpr int sse2_double_registers = sse2_float_registers;
// [form] end

// Four float lanes, no fused multiply-add: mul_add rounds twice.
struct sse2_float {
    using elem = float;
    using vec = __m128;
    using ivec = int32_t __attribute__((vector_size(16)));
    static constexpr int lanes = 4, registers = sse2_float_registers;
    static constexpr quotient_rule rule = sse2_float_rule;
    static vec mul_add(vec a, vec b, vec c) { return a * b + c; }
    // Truncation is the floor: the values are not negative.  // [form]
    static vec floor(vec a) { return __builtin_convertvector(__builtin_convertvector(a, ivec), vec); }  // [form]
    // {lo1, lo2, lo3, hi0} in two shuffles: {lo3, lo3, hi0, hi0}, then the pick.
    static vec shift_down(vec lo, vec hi)
    {
        return _mm_shuffle_ps(lo, _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(0, 0, 3, 3)), _MM_SHUFFLE(2, 0, 2, 1));
    }
};

// Two double lanes.
struct sse2_double {
    using elem = double;
    using vec = __m128d;
    using ivec = int64_t __attribute__((vector_size(16)));
    using quotients = int32_t __attribute__((vector_size(8)));  // [form]
    static constexpr int lanes = 2, registers = sse2_double_registers;
    static constexpr quotient_rule rule = sse2_double_rule;
    static vec mul_add(vec a, vec b, vec c) { return a * b + c; }
    static vec floor(vec a) { return __builtin_convertvector(__builtin_convertvector(a, quotients), vec); }  // [form]
    static vec shift_down(vec lo, vec hi) { return _mm_shuffle_pd(lo, hi, 1); }
};

}  // namespace

PI_SWEEP_PATH(sse2, sse2_float, sse2_double);

}  // namespace stream
