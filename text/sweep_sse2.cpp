// The vector sweep for SSE2: 4 float or 2 double lanes, no fused multiply-add.
// Without fusing, mul_add rounds twice; its product and sum are exact all the
// same (see vector_sweep.h).
#include <emmintrin.h>

#include "vector_sweep.h"
#include "vector_sweep_paths.h"

namespace {

// 16 vector registers on x86-64, 8 on 32-bit x86.
#if defined(__x86_64__)
constexpr int sse2_registers = 4;
#else
constexpr int sse2_registers = 2;
#endif

struct sse2_float {
    typedef float elem;
    typedef __m128 vec;
    typedef int32_t ivec __attribute__((vector_size(16)));
    static constexpr int lanes = 4, registers = sse2_registers, parts = 2;
    static constexpr int32_t last_exact_cell = 107545;
    static vec mul_add(vec a, vec b, vec c) { return a * b + c; }
    // Truncation is the floor: the values are not negative.
    static vec floor(vec a) { return __builtin_convertvector(__builtin_convertvector(a, ivec), vec); }
};

struct sse2_double {
    typedef double elem;
    typedef __m128d vec;
    typedef int64_t ivec __attribute__((vector_size(16)));
    typedef int32_t quotients __attribute__((vector_size(8)));
    static constexpr int lanes = 2, registers = sse2_registers, parts = 2;
    static vec mul_add(vec a, vec b, vec c) { return a * b + c; }
    static vec floor(vec a) { return __builtin_convertvector(__builtin_convertvector(a, quotients), vec); }
};

}  // namespace

void sse2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *value)
{
    vector_batch<sse2_float, sse2_double>(cell, len, steps, value);
}
