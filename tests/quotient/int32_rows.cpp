// The rows whose kernels have int32 blocks. Until the forms' path tables
// export the constants of their int32 blocks, one planned row stands for
// them: the constants as the kernels are to make them (quotient multiplier
// M = ceil(2^(32+s)/d), s = floor(log2 d)), so that the rule and its check
// run in every build.
#include "quotient_rows.h"

namespace {

constexpr int32_t top_cell_of_largest_count = 56512725;  // 10 * 16,953,818 / 3 cells, 0..56,512,725

int32_constants planned_constants(int32_t d)
{
    int32_t s = 0;
    while ((int64_t{2} << s) <= d)
        s++;
    const uint64_t power = uint64_t{1} << (32 + s);
    const uint64_t m = (power + static_cast<uint64_t>(d) - 1) / static_cast<uint64_t>(d);
    return {static_cast<uint32_t>(m), s};
}

}  // namespace

std::vector<int32_row> int32_rows()
{
    return {{"planned", "int32", planned_constants, top_cell_of_largest_count}};
}
