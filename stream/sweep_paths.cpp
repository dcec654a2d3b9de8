// The path table and the choice of the path, made from what the processor
// and the operating system support; nothing else (no setting, no
// environment) takes part.
#include "stream/sweep_paths.h"

namespace stream {

// The rows, each defined by the source of its path: one per set of the
// build's list (pi_sweep_sets.inc, made by cmake/vector_sweeps.cmake from
// PI_SWEEP_SETS), then the integer sweep.
#define PI_SWEEP_SET(set) extern const sweep_path set##_path;
#include "pi_sweep_sets.inc"
#undef PI_SWEEP_SET
extern const sweep_path integer_path;

std::span<const sweep_path> sweep_paths()
{
    // Copied on the first call, when the rows (constants) are in place.
    static const sweep_path table[] = {
#define PI_SWEEP_SET(set) set##_path,
#include "pi_sweep_sets.inc"
#undef PI_SWEEP_SET
        integer_path,
    };
    return table;
}

const sweep_path &chosen_path()
{
    // The integer row, last, always runs.
    static const sweep_path &chosen = []() -> const sweep_path & {
        const std::span<const sweep_path> table = sweep_paths();
        for (const sweep_path &path : table)
            if (path.runs_here())
                return path;
        return table.back();
    }();
    return chosen;
}

int32_quotient_constants int32_quotient(int32_t d)
{
    // d is odd and above 1 (a cell of an int32 block): 2^shift < d.
    const int32_t shift = 31 - __builtin_clz(static_cast<uint32_t>(d));
    const uint64_t power = uint64_t{1} << (32 + shift);
    const uint64_t multiplier = (power + static_cast<uint64_t>(d) - 1) / static_cast<uint64_t>(d);
    return {static_cast<uint32_t>(multiplier), shift};
}

const sweep_path *find_path(std::string_view name)
{
    for (const sweep_path &path : sweep_paths())
        if (name == path.name)
            return &path;
    return nullptr;
}

}  // namespace stream
