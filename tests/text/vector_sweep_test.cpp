// Each vector path of the table driven directly and compared with the integer
// sweep on remainder arrays in valid states (tests/support/vector_sweep_suite.h):
// every step value and every cell must match. The lengths come from each
// kernel's own constants: both sides of every block end, of the float/double
// seam and of the double blocks above it, and long arrays of 300,000 cells.
#include "text/pidigits.h"
#include "text/sweep_paths.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "vector_sweep_suite.h"

namespace {

// The text form as the kernel test takes it: its table, its integer sweep,
// where it keeps its cells and its batch constants.
const pitest::kernel_form<text::sweep_path> form = {
    .rows = text::sweep_paths,
    .find = text::find_path,
    .chosen = text::chosen_path,
    .integer = text::integer_batch,
    .order = pitest::cell_order::bottom_first,
    .max_batch_steps = text::max_batch_steps,
    .carry_entries = text::batch_carry_entries,
    .max_digit_count = text::max_digit_count,
};

// The text form's own cases, beside the harness's: long arrays under many
// short batches, a full batch and more, and the largest values; arrays
// around the floor rule's last float cell (107,545) and AVX-512's (215,092)
// at the largest values; and short arrays of one block or two, partly above
// the top cell, under batches that end inside the first ramp of each path or
// just past it.
std::vector<pitest::kernel_case> text_cases()
{
    std::vector<int32_t> short_random, short_largest;
    std::vector<int32_t> lengths;
    for (int32_t len = 1; len <= 40; len++)
        lengths.push_back(len);
    for (const int32_t size : {48, 96, 128, 192, 256, 512})
        for (const int32_t len : {size, size + 1, size + 2})
            lengths.push_back(len);
    for (const int32_t len : lengths)
        (len % 2 ? short_random : short_largest).push_back(len);
    return {
        {"", "LargeFewSteps", {300000}, 11, {1, 2, 5, 11, 23, 31, 37, 47, 63, 64, 65}},
        {"", "LargeFullBatchThenMore", {300000}, 12, {text::max_batch_steps, 37}},
        {"", "LargeLargestValues", {300000}, pitest::at_maximum, {1, 16, 100}},
        {"", "AroundTheFloatRange", {107600}, pitest::at_maximum, {33, 40}},
        {"", "AroundTheWiderFloatRange", {215200}, pitest::at_maximum, {33, 40}},
        {"", "ShortRandom", short_random, 13, {1, 6, 70, 300}},
        {"", "ShortLargest", short_largest, pitest::at_maximum, {1, 6, 70, 300}},
    };
}

class TextVectorSweep : public ::testing::TestWithParam<pitest::kernel_case> {};

TEST_P(TextVectorSweep, SameAsIntegerSweep)
{
    pitest::expect_path_same_as_integer(form, GetParam());
}

// A build without vector paths has no cases.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TextVectorSweep);
INSTANTIATE_TEST_SUITE_P(Paths, TextVectorSweep, ::testing::ValuesIn(pitest::vector_cases(form, text_cases())),
                         pitest::kernel_case_name);

// The table as the build's list of sets makes it (path_table.h).
TEST(TextPathTable, RowsOfTheBuildAndChoice)
{
    pitest::expect_form_path_table(form);
    EXPECT_EQ(text::find_path("mmx"), nullptr);
    EXPECT_TRUE(text::find_path("integer")->runs_here());
}

// Where the build has vector paths, pidigits runs one of them: every
// processor that runs these programs has SSE2 (x86) or Advanced SIMD (ARM64).
TEST(TextChosenPath, IsAVectorPathWhereTheBuildHasThem)
{
    const char *base_set = pitest::build_has("sse2") ? "sse2" : pitest::build_has("neon") ? "neon" : nullptr;
    if (base_set == nullptr)
        GTEST_SKIP() << "this build has only the integer sweep";
    ASSERT_NE(text::find_path(base_set), nullptr) << "the build lacks the " << base_set << " path";
    EXPECT_TRUE(text::find_path(base_set)->runs_here());
    // The choice itself, the first row that runs here: TextPathTable.
    EXPECT_NE(text::chosen_path().kernel, nullptr);
    std::cout << "chosen path here: " << text::chosen_path().name << '\n';
}

}  // namespace
