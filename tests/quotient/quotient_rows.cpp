#include "quotient_rows.h"

std::vector<kernel_row> kernel_rows()
{
    std::vector<kernel_row> rows;
#if defined(__x86_64__) || defined(__i386__)
    rows = {
        {"buffer", "avx512", emulation::nearest_fused, emulation::nearest_fused, 220752},
        {"buffer", "avx2", emulation::nearest_fused, emulation::nearest_fused, 220752},
        {"buffer", "sse2", emulation::nearest_unfused, emulation::nearest_unfused, 110375},
        {"stream", "avx512", emulation::floor_half_down_fused, emulation::floor_half_fused, 215092},
        {"stream", "avx2", emulation::floor_half_fused, emulation::floor_half_fused, 107545},
        {"stream", "sse2", emulation::floor_half_truncated, emulation::floor_half_truncated, 107545},
        {"text", "avx512", emulation::floor_half_down_fused, emulation::floor_half_fused, 215092},
        {"text", "avx2", emulation::floor_half_fused, emulation::floor_half_fused, 107545},
        {"text", "sse2", emulation::floor_half_truncated, emulation::floor_half_truncated, 107545},
    };
#endif
    return rows;
}
