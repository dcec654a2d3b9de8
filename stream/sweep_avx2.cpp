// The vector sweep with AVX2 and FMA: eight float or four double lanes.
// Registers per block by measurement on an AMD EPYC (Zen 4), see
// sweep_sse2.cpp.
#include "vector_sweep.h"

namespace stream {

void avx2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values)
{
#if defined(__x86_64__)
    vector_batch<10, 10>(cell, len, steps, values);
#else
    vector_batch<12, 12>(cell, len, steps, values);
#endif
}

}  // namespace stream
