// The vector sweep with SSE2: the traits of its float and double blocks,
// and its row of the path table.
#include <emmintrin.h>

#include "stream/vector_sweep.h"

namespace stream {
namespace {

// [form] begin
// The vector sweep with SSE2: four float or two double lanes, no fused
// multiply-add and no floor instruction, so floor_half with the floor taken
// by truncation (every product is positive). Registers per block: more than
// the eight vector registers of 32-bit x86 hold still pays, since the latency
// of a tick hides behind more independent registers while spills are cheap
// loads and stores in the first-level cache; re-measure with
// `cmake --build --preset default --target bench` (bench/run).

#if defined(__x86_64__)
constexpr int sse2_registers = 10;
#else
constexpr int sse2_registers = 8;
#endif

struct sse2_float {
    using elem = float;
    using vec = __m128;
    using ivec = int32_t __attribute__((vector_size(16)));
    static constexpr int lanes = 4;
    static constexpr int registers = sse2_registers;
    static constexpr quotient_rule rule = quotient_rule::floor_half;
    static constexpr int32_t last_float_cell = float_reach(rule);
    static vec mul_add(vec a, vec b, vec c) { return a * b + c; }
    static vec splat(elem e) { return _mm_set1_ps(e); }
    static vec quotient(vec y, vec inverse) { return _mm_cvtepi32_ps(_mm_cvttps_epi32(y * inverse)); }
};

struct sse2_double {
    using elem = double;
    using vec = __m128d;
    using ivec = int64_t __attribute__((vector_size(16)));
    static constexpr int lanes = 2;
    static constexpr int registers = sse2_registers;
    static constexpr quotient_rule rule = quotient_rule::floor_half;
    static vec mul_add(vec a, vec b, vec c) { return a * b + c; }
    static vec splat(elem e) { return _mm_set1_pd(e); }
    static vec quotient(vec y, vec inverse) { return _mm_cvtepi32_pd(_mm_cvttpd_epi32(y * inverse)); }
};
// [form] end

// The batch over the whole array.
void sse2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                const batch_progress *progress)
{
    vector_batch<sse2_float, sse2_double>(cell, len, steps, values, carry, progress);
}

// Compiled with the set's flags, yet called on every processor: it holds no
// vector code (the tests on emulated processors without the set run it).
bool sse2_runs_here()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2");
}

constexpr vector_kernel sse2_kernel = kernel_constants<sse2_float, sse2_double>();

}  // namespace

// The set's row of the path table.
extern const sweep_path sse2_path = {"sse2", sse2_batch, sse2_runs_here, &sse2_kernel};

}  // namespace stream
