// The path table and the choice of the path, made from what the processor
// and the operating system support; nothing else (no setting, no
// environment) takes part.
#include "buffer/sweep_paths.h"

namespace buffer {

namespace {

// GCC's checks of AVX2 and AVX-512 include the system's support for the
// wider registers (XGETBV).
#ifdef PI_SWEEP_AVX512
bool avx512_runs_here()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}
#endif
#ifdef PI_SWEEP_AVX2
bool avx2_runs_here()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}
#endif
#ifdef PI_SWEEP_SSE2
bool sse2_runs_here()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2");
}
#endif
#ifdef PI_SWEEP_NEON
// Advanced SIMD is part of every AArch64 processor.
bool neon_runs_here() { return true; }
#endif
bool integer_runs_here() { return true; }

const sweep_path paths[] = {
#ifdef PI_SWEEP_AVX512
    {"avx512", avx512_batch, avx512_runs_here, &avx512_kernel},
#endif
#ifdef PI_SWEEP_AVX2
    {"avx2", avx2_batch, avx2_runs_here, &avx2_kernel},
#endif
#ifdef PI_SWEEP_SSE2
    {"sse2", sse2_batch, sse2_runs_here, &sse2_kernel},
#endif
#ifdef PI_SWEEP_NEON
    {"neon", neon_batch, neon_runs_here, &neon_kernel},
#endif
    {"integer", integer_batch, integer_runs_here, nullptr},
};

}  // namespace

std::span<const sweep_path> sweep_paths() { return paths; }

const sweep_path &chosen_path()
{
    // The integer row, last, always runs.
    static const sweep_path &chosen = []() -> const sweep_path & {
        for (const sweep_path &path : paths)
            if (path.runs_here())
                return path;
        return paths[sizeof paths / sizeof paths[0] - 1];
    }();
    return chosen;
}

const sweep_path *find_path(std::string_view name)
{
    for (const sweep_path &path : paths)
        if (name == path.name)
            return &path;
    return nullptr;
}

}  // namespace buffer
