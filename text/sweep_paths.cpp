// The path table and the choice of the path, made from what the processor and
// the operating system support; nothing else (no setting, no environment)
// takes part. GCC's checks of AVX2 and AVX-512 include the system's support
// for the wider registers (XGETBV).
#include "text/sweep_paths.h"

namespace text {

namespace {

const sweep_path paths[] = {
#ifdef PI_SWEEP_AVX512
    {"avx512", avx512_batch, [] {
         __builtin_cpu_init();
         return __builtin_cpu_supports("avx512f") != 0;
     }, &avx512_kernel},
#endif
#ifdef PI_SWEEP_AVX2
    {"avx2", avx2_batch, [] {
         __builtin_cpu_init();
         return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
     }, &avx2_kernel},
#endif
#ifdef PI_SWEEP_SSE2
    {"sse2", sse2_batch, [] {
         __builtin_cpu_init();
         return __builtin_cpu_supports("sse2") != 0;
     }, &sse2_kernel},
#endif
#ifdef PI_SWEEP_NEON
    {"neon", neon_batch, [] { return true; }, &neon_kernel},  // part of every AArch64 processor
#endif
    {"integer", integer_batch, [] { return true; }, nullptr},
};

}  // namespace

std::span<const sweep_path> sweep_paths()
{
    return paths;
}

const sweep_path &chosen_path()
{
    static const sweep_path &chosen = [] () -> const sweep_path & {
        for (const sweep_path &path : paths)
            if (path.runs_here())
                return path;
        return paths[std::size(paths) - 1];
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

}  // namespace text
