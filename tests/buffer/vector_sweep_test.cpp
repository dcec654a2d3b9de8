// Each vector path of the buffer form's table driven directly and compared
// with the integer sweep (tests/support/kernel_harness.h): valid states at
// random and at the maximum, arrays ending at each side of every block end,
// at the float/double seam of the path and of the other rule, one large
// array, and batches of many lengths one after another.
#include "buffer/digit_count.h"
#include "buffer/sweep_paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kernel_harness.h"
#include "path_table.h"

static_assert(buffer::batch_carry_entries == pitest::kernel_carry_entries, "the harness's carry buffer fits the form's batches");

namespace {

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
        // the ends of the float range of both rules (110,375 without FMA,
        // 220,752 with): the top cell just below, at and just above each
        {"", "FloatRangeEnds", {110375, 110376, 110377, 220752, 220753, 220754}, at_maximum, {40}},
    };
}

// Every case on every vector row of the table.
std::vector<pitest::kernel_case> cases()
{
    std::vector<pitest::kernel_case> all;
    for (const buffer::sweep_path &row : buffer::sweep_paths()) {
        if (row.kernel == nullptr)
            continue;
        for (pitest::kernel_case c :
             pitest::standard_kernel_cases(pitest::shape_of(*row.kernel), buffer::max_batch_steps))
            all.push_back(pitest::on_path(row.name, std::move(c)));
        for (pitest::kernel_case c : buffer_cases())
            all.push_back(pitest::on_path(row.name, std::move(c)));
    }
    return all;
}

class BufferVectorSweep : public ::testing::TestWithParam<pitest::kernel_case> {};

// A build without vector paths has no cases.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(BufferVectorSweep);

TEST_P(BufferVectorSweep, SameAsIntegerSweep)
{
    const buffer::sweep_path *path = buffer::find_path(GetParam().path);
    ASSERT_NE(path, nullptr);
    if (!path->runs_here())
        GTEST_SKIP() << "this processor cannot run the " << path->name << " path";
    pitest::expect_same_runs(buffer::integer_batch, path->batch, GetParam(), pitest::cell_order::bottom_first);
}

INSTANTIATE_TEST_SUITE_P(Paths, BufferVectorSweep, ::testing::ValuesIn(cases()), pitest::kernel_case_name);

// The table as the build's list of sets makes it (path_table.h).
TEST(BufferPathTable, RowsOfTheBuildAndChoice)
{
    pitest::expect_path_table(buffer::sweep_paths(), buffer::find_path, buffer::chosen_path,
                              buffer::max_digit_count);
}

}  // namespace
