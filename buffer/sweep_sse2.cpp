// The vector sweep with SSE2: the traits of its float and double blocks,
// and its row of the path table.
#include <emmintrin.h>

#include "buffer/vector_sweep.h"
#include "pi_sweep_features.h"

namespace buffer {
namespace {

// [form] begin
// nearest_unfused (float range to cell 110,375). Registers per block: more
// than the set has, since a few spills cost less than a tick that waits for
// the one before: on x86-64 ten of each kind, whose ticks take more cycles
// than those of eight but fewer per update (re-measure with bench/bound).
// On i686 the counts of each kind are the fastest of the windows-x86 quiet
// programs timed under Wine, builds differing in one count run in turn on
// one core (re-measure with the windows-x86 build's sweep_study.exe).
constexpr quotient_rule sse2_float_rule = quotient_rule::nearest_unfused;
constexpr quotient_rule sse2_double_rule = quotient_rule::nearest_unfused;
#ifdef __x86_64__
constexpr int sse2_float_registers = 10;
constexpr int sse2_double_registers = 10;
#else
constexpr int sse2_float_registers = 10;
constexpr int sse2_double_registers = 16;
#endif
// [form] end

// Four float lanes, no fused multiply-add: mul_add rounds twice.
struct sse2_float {
    using elem = float;
    using vec = __m128;
    using ivec = int32_t __attribute__((vector_size(16)));
    static constexpr int lanes = 4, registers = sse2_float_registers;
    static constexpr quotient_rule rule = sse2_float_rule;
    static constexpr int32_t last_float_cell = float_reach(rule);
    static vec mul_add(vec a, vec b, vec c) { return a * b + c; }
    // Truncation is the floor: the values are not negative.
    static vec floor(vec a) { return __builtin_convertvector(__builtin_convertvector(a, ivec), vec); }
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
    using quotients = int32_t __attribute__((vector_size(8)));
    static constexpr int lanes = 2, registers = sse2_double_registers;
    static constexpr quotient_rule rule = sse2_double_rule;
    static vec mul_add(vec a, vec b, vec c) { return a * b + c; }
    static vec floor(vec a) { return __builtin_convertvector(__builtin_convertvector(a, quotients), vec); }
    static vec shift_down(vec lo, vec hi) { return _mm_shuffle_pd(lo, hi, 1); }
};

// The batch over the whole array.
void sse2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                const batch_progress *progress)
{
    vector_batch<sse2_float, sse2_double>(cell, len, steps, values, carry, progress);
}

// Compiled with the set's flags, yet called on every processor: it holds no
// vector code (the tests on emulated processors without the set run it).
// The set's features are listed in cmake/vector_sweeps.cmake.
bool sse2_runs_here()
{
    return PI_SWEEP_RUNS_HERE_sse2;
}

constexpr vector_kernel sse2_kernel = kernel_constants<sse2_float, sse2_double>();

}  // namespace

// The set's row of the path table.
extern const sweep_path sse2_path = {"sse2", sse2_batch, sse2_runs_here, &sse2_kernel};

}  // namespace buffer
