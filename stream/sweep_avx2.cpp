// The vector sweep with AVX2 and FMA: eight float or four double lanes.
// Registers per block by measurement on Zen 4 (see sweep_sse2.cpp).
#include "vector_sweep.h"

void sweep_batch_avx2(int32_t *cells, int32_t len, int32_t steps, uint8_t *values)
{
#if defined(__x86_64__)
    sweep_batch<10, 10>(cells, len, steps, values);
#else
    sweep_batch<12, 12>(cells, len, steps, values);
#endif
}
