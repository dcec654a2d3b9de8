// The vector sweep with SSE2: four float or two double lanes, no fused
// multiply-add. Registers per block by measurement on an AMD EPYC (Zen 4):
// more than the eight vector registers of 32-bit x86 hold still pays, since
// the latency of a tick hides behind more independent registers while spills
// are cheap loads and stores in the first-level cache.
#include "vector_sweep.h"

namespace stream {

void sse2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values)
{
#if defined(__x86_64__)
    vector_batch<10, 10>(cell, len, steps, values);
#else
    vector_batch<8, 8>(cell, len, steps, values);
#endif
}

}  // namespace stream
