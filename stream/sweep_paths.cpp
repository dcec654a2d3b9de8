// The choice of the path, made from what the processor and the operating
// system support; nothing else (no setting, no environment) takes part.
#include "sweep_paths.h"

namespace stream {

batch_function path_batch(sweep_path path)
{
    switch (path) {
    case sweep_path::integer:
        return integer_batch;
#ifdef PI_VECTOR_SWEEPS
    case sweep_path::sse2:
        return sse2_batch;
    case sweep_path::avx2:
        return avx2_batch;
    case sweep_path::avx512:
        return avx512_batch;
#endif
    default:
        return nullptr;
    }
}

bool path_runs_here(sweep_path path)
{
    if (path_batch(path) == nullptr)
        return false;
#ifdef PI_VECTOR_SWEEPS
    // GCC's checks of AVX2 and AVX-512 include the system's support for the
    // wider registers (XGETBV).
    __builtin_cpu_init();
    switch (path) {
    case sweep_path::sse2:
        return __builtin_cpu_supports("sse2");
    case sweep_path::avx2:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case sweep_path::avx512:
        return __builtin_cpu_supports("avx512f");
    default:
        break;
    }
#endif
    return path == sweep_path::integer;
}

sweep_path chosen_path()
{
    static const sweep_path chosen = [] {
        const sweep_path widest_first[] = {sweep_path::avx512, sweep_path::avx2, sweep_path::sse2};
        for (sweep_path path : widest_first)
            if (path_runs_here(path))
                return path;
        return sweep_path::integer;
    }();
    return chosen;
}

const char *path_name(sweep_path path)
{
    switch (path) {
    case sweep_path::integer:
        return "integer";
    case sweep_path::sse2:
        return "sse2";
    case sweep_path::avx2:
        return "avx2";
    case sweep_path::avx512:
        return "avx512";
    }
    return "?";
}

}  // namespace stream
