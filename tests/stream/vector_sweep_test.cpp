// The sweep paths of the stream form's table driven directly
// (tests/support/kernel_harness.h): each vector path against the integer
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

#include "kernel_harness.h"
#include "path_table.h"

static_assert(stream::batch_carry_entries == pitest::kernel_carry_entries, "the harness's carry buffer fits the form's batches");

namespace {

using pitest::at_maximum;
constexpr pitest::cell_order order = pitest::cell_order::top_first;

// Every length from 0 to 300 cells: the blocks of the paths hold 10 to 128
// cells, so every path meets arrays shorter than a block and arrays that end
// anywhere in a block.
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
    // 37, and one longer than the ramp of any block (block-1 ticks, at most
    // 127), on an array reaching far into the double blocks.
    {"", "Random300k", {300000}, 7, {1, 2, 3, 7, 15, 16, 37, 150}},
    {"", "Largest300k", {300000}, at_maximum, {1, 15, 37}},
    {"", "FullBatches", {1, 2, 41, 129, 20000}, 11, {full, full, 5}},
    // The ends of the float range of every rule: floor_half 107,545,
    // floor_half_down_fused 215,092, nearest_fused 220,752; the top cell just
    // below, at and above each, and one float block above the first.
    {"", "FloatLimit",
     {107545, 107546, 107547, 107548, 107546 + 128, 215093, 215094, 220752, 220753, 220754},
     at_maximum,
     {1, 17, 40}},
    {"", "Short", short_lengths(), 13, {1, 2, 3, 15, 37, 300}},
    {"", "ShortLargest", short_lengths(), at_maximum, {1, 37}},
};

// Every case on every vector row of the table.
std::vector<pitest::kernel_case> vector_cases()
{
    std::vector<pitest::kernel_case> all;
    for (const stream::sweep_path &row : stream::sweep_paths()) {
        if (row.kernel == nullptr)
            continue;
        for (pitest::kernel_case c :
             pitest::standard_kernel_cases(pitest::shape_of(*row.kernel), stream::max_batch_steps))
            all.push_back(pitest::on_path(row.name, std::move(c)));
        for (const pitest::kernel_case &c : stream_cases)
            all.push_back(pitest::on_path(row.name, c));
    }
    return all;
}

class StreamVectorSweep : public ::testing::TestWithParam<pitest::kernel_case> {};

// A build without vector paths has no cases.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(StreamVectorSweep);

TEST_P(StreamVectorSweep, SameAsIntegerSweep)
{
    const stream::sweep_path *path = stream::find_path(GetParam().path);
    ASSERT_NE(path, nullptr);
    if (!path->runs_here())
        GTEST_SKIP() << "this processor cannot run the " << path->name << " path";
    pitest::expect_same_runs(stream::integer_batch, path->batch, GetParam(), order);
}

INSTANTIATE_TEST_SUITE_P(Paths, StreamVectorSweep, ::testing::ValuesIn(vector_cases()),
                         pitest::kernel_case_name);

// The table as the build's list of sets makes it (path_table.h).
TEST(StreamPathTable, RowsOfTheBuildAndChoice)
{
    pitest::expect_path_table(stream::sweep_paths(), stream::find_path, stream::chosen_path,
                              stream::max_digit_count);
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
    pitest::expect_same_runs(pitest::plain_batch(order), stream::integer_batch, GetParam(), order);
}

INSTANTIATE_TEST_SUITE_P(Cases, StreamIntegerSweep,
                         ::testing::ValuesIn(integer_cases()),
                         pitest::kernel_case_name);

}  // namespace
