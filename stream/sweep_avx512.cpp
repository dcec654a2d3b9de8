// The vector sweep with AVX-512: sixteen float or eight double lanes.
// Registers per block by measurement on an AMD EPYC (Zen 4), see
// sweep_sse2.cpp.
#include "vector_sweep.h"

namespace stream {

void avx512_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values)
{
#if defined(__x86_64__)
    vector_batch<8, 8>(cell, len, steps, values);
#else
    vector_batch<6, 6>(cell, len, steps, values);
#endif
}

}  // namespace stream
