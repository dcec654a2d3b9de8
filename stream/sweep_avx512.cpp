// The vector sweep with AVX-512: sixteen float or eight double lanes.
// Registers per block by measurement on Zen 4 (see sweep_sse2.cpp).
#include "vector_sweep.h"

void sweep_batch_avx512(int32_t *cells, int32_t len, int32_t steps, uint8_t *values)
{
#if defined(__x86_64__)
    sweep_batch<8, 8>(cells, len, steps, values);
#else
    sweep_batch<6, 6>(cells, len, steps, values);
#endif
}
