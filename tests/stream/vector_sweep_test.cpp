// The sweep paths of the stream form's table driven directly
// (tests/support/vector_sweep_suite.h): each vector path against the integer
// sweep, on random valid states and on the state with every cell at its
// largest value, the top term first, for batches of several lengths run one
// after another. Every state a generator reaches is valid, and every valid
// state keeps the bounds the vector sweeps rely on. The harness's standard
// cases put the array's end at each side of every block end and of the
// path's own float/double seam; the form's cases below add large arrays,
// full batches and the ends of every rule's float range. The integer sweep
// itself is checked against a plain loop of one pass per step.
#include "stream/pigenerator.h"
#include "stream/sweep_paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vector_sweep_suite.h"

namespace {

using pitest::at_maximum;

// The stream form as the kernel test takes it: its table, its integer sweep,
// where it keeps its cells and its batch constants.
const pitest::kernel_form<stream::sweep_path> form = {
    .rows = stream::sweep_paths,
    .find = stream::find_path,
    .chosen = stream::chosen_path,
    .integer = stream::integer_batch,
    .order = pitest::cell_order::top_first,
    .max_batch_steps = stream::max_batch_steps,
    .carry_entries = stream::batch_carry_entries,
    .max_digit_count = stream::max_digit_count,
};

// Every length from 0 to 300 cells: every path meets arrays shorter than a
// block and arrays that end anywhere in one of its first blocks.
std::vector<int32_t> short_lengths()
{
    std::vector<int32_t> lengths;
    for (int32_t len = 0; len <= 300; len++)
        lengths.push_back(len);
    return lengths;
}

const int32_t full = stream::max_batch_steps;

// The stream form's own cases, beside the harness's standard ones.
const std::vector<pitest::kernel_case> stream_cases = {
    // Batches of 1, 2 and lanes-1 steps for every lane count (2, 4, 8, 16),
    // 37, 170, and one longer than the ramp of any block (block-1 ticks), on
    // an array reaching far into the blocks above the float range.
    {"", "Random300k", {300000}, 7, {1, 2, 3, 7, 15, 16, 37, 170, pitest::largest_block(form)}},
    {"", "Largest300k", {300000}, at_maximum, {1, 15, 37}},
    {"", "FullBatches", {1, 2, 41, 129, 20000}, 11, {full, full, 5}},
    // The ends of the float range of each rule the kernels use (its reach R
    // as they state it): the top cell just below, at and above each, two
    // above, and one largest block above.
    {"", "FloatLimit",
     pitest::float_reach_lengths(form, {0, 1, 2, 3, 1 + pitest::largest_block(form)}),
     at_maximum,
     {1, 17, 40}},
    {"", "Short", short_lengths(), 13, {1, 2, 3, 15, 37, 300}},
    {"", "ShortLargest", short_lengths(), at_maximum, {1, 37}},
};

class StreamVectorSweep : public ::testing::TestWithParam<pitest::kernel_case> {};

// A build without vector paths has no cases.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(StreamVectorSweep);

TEST_P(StreamVectorSweep, SameAsIntegerSweep)
{
    pitest::expect_path_same_as_integer(form, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Paths, StreamVectorSweep, ::testing::ValuesIn(pitest::vector_cases(form, stream_cases)),
                         pitest::kernel_case_name);

// The table as the build's list of sets makes it (path_table.h).
TEST(StreamPathTable, RowsOfTheBuildAndChoice)
{
    pitest::expect_form_path_table(form);
}

// The integer sweep against the one-pass reference, on the processors where
// no generator runs it: the stream cases of full batches and short arrays.
std::vector<pitest::kernel_case> integer_cases()
{
    std::vector<pitest::kernel_case> picked;
    for (const pitest::kernel_case &c : stream_cases)
        if (c.name == "FullBatches" || c.name == "Short" || c.name == "ShortLargest")
            picked.push_back(pitest::on_path("integer", c));
    return picked;
}

class StreamIntegerSweep : public ::testing::TestWithParam<pitest::kernel_case> {};

TEST_P(StreamIntegerSweep, EqualsOnePassPerStep)
{
    pitest::expect_integer_same_as_plain(form, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, StreamIntegerSweep,
                         ::testing::ValuesIn(integer_cases()),
                         pitest::kernel_case_name);

}  // namespace
