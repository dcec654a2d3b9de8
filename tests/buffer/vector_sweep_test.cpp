// Each vector path of the buffer form's table driven directly and compared
// with the integer sweep (tests/support/vector_sweep_suite.h): valid states at
// random and at the maximum, arrays ending at each side of every block end,
// at the float/double seam of the path and of the other rule, one large
// array, and batches of many lengths one after another.
#include "buffer/digit_count.h"
#include "buffer/sweep_paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vector_sweep_suite.h"

namespace {

// The buffer form as the kernel test takes it: its table, its integer sweep,
// where it keeps its cells and its batch constants.
const pitest::kernel_form<buffer::sweep_path> form = {
    .rows = buffer::sweep_paths,
    .find = buffer::find_path,
    .chosen = buffer::chosen_path,
    .integer = buffer::integer_batch,
    .order = pitest::cell_order::bottom_first,
    .max_batch_steps = buffer::max_batch_steps,
    .carry_entries = buffer::batch_carry_entries,
    .max_digit_count = buffer::max_digit_count,
};

// The buffer form's own cases, beside the harness's standard ones.
std::vector<pitest::kernel_case> buffer_cases()
{
    using pitest::at_maximum;
    const int32_t full = buffer::max_batch_steps;
    return {
        // full batches over an array with float blocks, the seam and double blocks
        {"", "LargeFullBatch", {300000}, 7, {full}},
        {"", "LargeThreeBatches", {300000}, 8, {full, 1000, 129}},
        {"", "LargeAtMaximum", {300000}, at_maximum, {300}},
        // a length past every block size's first multiples
        {"", "Thousand", {1000}, 1100, {1, 5, 37, 300, 2}},
        // the ends of the float range of each rule the kernels use (its
        // reach R as they state it): the top cell just below, at and just
        // above each, lengths R, R+1 and R+2
        {"", "FloatRangeEnds", pitest::float_reach_lengths(form, {0, 1, 2}), at_maximum, {40}},
    };
}

class BufferVectorSweep : public ::testing::TestWithParam<pitest::kernel_case> {};

// A build without vector paths has no cases.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(BufferVectorSweep);

TEST_P(BufferVectorSweep, SameAsIntegerSweep)
{
    pitest::expect_path_same_as_integer(form, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Paths, BufferVectorSweep, ::testing::ValuesIn(pitest::vector_cases(form, buffer_cases())),
                         pitest::kernel_case_name);

// The table as the build's list of sets makes it (path_table.h).
TEST(BufferPathTable, RowsOfTheBuildAndChoice)
{
    pitest::expect_form_path_table(form);
}

}  // namespace
