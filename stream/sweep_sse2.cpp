// The vector sweep with SSE2: four float or two double lanes, no fused
// multiply-add. 32-bit x86 has only eight vector registers, so its blocks
// have fewer of them.
#include "vector_sweep.h"

void sweep_batch_sse2(int32_t *cells, int32_t len, int32_t steps, uint8_t *values)
{
#if defined(__x86_64__)
    sweep_batch<8, 8>(cells, len, steps, values);
#else
    sweep_batch<4, 4>(cells, len, steps, values);
#endif
}
