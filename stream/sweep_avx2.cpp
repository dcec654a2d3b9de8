// The vector sweep with AVX2 and FMA: the traits of its float and double
// blocks, and its row of the path table.
#include <immintrin.h>

#include "stream/vector_sweep.h"

namespace stream {
namespace {

// [form] begin
// The vector sweep with AVX2 and FMA: eight float or four double lanes, both
// with floor_half. nearest_fused would take the float blocks up to cell
// 220,752, but its per-lane refill 9*i and the subtraction of its shift make
// each float tick slower: it loses where every cell is float (up to 32,264
// digits) and gains only above, so floor_half keeps the common counts fast.
// Re-measure by switching the rule and timing `pi_stream_quiet 30000` and
// `pi_stream_quiet 100000` with hyperfine. Registers per block as for SSE2
// (sweep_sse2.cpp); re-measure with
// `cmake --build --preset default --target bench` (bench/run).

#if defined(__x86_64__)
constexpr int avx2_registers = 10;
#else
constexpr int avx2_registers = 12;
#endif

struct avx2_float {
    using elem = float;
    using vec = __m256;
    using ivec = int32_t __attribute__((vector_size(32)));
    static constexpr int lanes = 8;
    static constexpr int registers = avx2_registers;
    static constexpr quotient_rule rule = quotient_rule::floor_half;
    static constexpr int32_t last_float_cell = float_reach(rule);
    static vec mul_add(vec a, vec b, vec c) { return _mm256_fmadd_ps(a, b, c); }
    static vec splat(elem e) { return _mm256_set1_ps(e); }
    static vec quotient(vec y, vec inverse) { return _mm256_floor_ps(y * inverse); }
};

struct avx2_double {
    using elem = double;
    using vec = __m256d;
    using ivec = int64_t __attribute__((vector_size(32)));
    static constexpr int lanes = 4;
    static constexpr int registers = avx2_registers;
    static constexpr quotient_rule rule = quotient_rule::floor_half;
    static vec mul_add(vec a, vec b, vec c) { return _mm256_fmadd_pd(a, b, c); }
    static vec splat(elem e) { return _mm256_set1_pd(e); }
    static vec quotient(vec y, vec inverse) { return _mm256_floor_pd(y * inverse); }
};
// [form] end

// The batch over the whole array.
void avx2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                const batch_progress *progress)
{
    vector_batch<avx2_float, avx2_double>(cell, len, steps, values, carry, progress);
}

// Compiled with the set's flags, yet called on every processor: it holds no
// vector code (the tests on emulated processors without the set run it).
bool avx2_runs_here()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

constexpr vector_kernel avx2_kernel = kernel_constants<avx2_float, avx2_double>();

}  // namespace

// The set's row of the path table.
extern const sweep_path avx2_path = {"avx2", avx2_batch, avx2_runs_here, &avx2_kernel};

}  // namespace stream
