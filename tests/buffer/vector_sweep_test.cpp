// Each vector path of the buffer form driven directly and compared with the
// integer sweep: random valid states (every cell below its divisor, cell 0
// below 10) and states at the maximum, arrays large enough for float blocks,
// double blocks and their seam, batches of many lengths, short arrays.
#include "sweep_paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Every cell at its largest valid value (2i, cell 0 at 9): the carries are
// then at their largest too, so x reaches 39i + 19 at every cell.
constexpr uint32_t at_maximum = 0;

// A valid state of len cells: random for a seed, or at_maximum.
std::vector<int32_t> valid_state(int32_t len, uint32_t seed)
{
    std::vector<int32_t> cell(static_cast<std::size_t>(len));
    std::mt19937 random(seed);
    for (int32_t i = 0; i < len; i++) {
        int32_t top = i == 0 ? 9 : 2 * i;
        cell[static_cast<std::size_t>(i)] =
            seed == at_maximum ? top : std::uniform_int_distribution<int32_t>(0, top)(random);
    }
    return cell;
}

struct Run {
    std::vector<int32_t> cell;
    std::vector<uint8_t> values;  // of every step, batch after batch
};

Run run_batches(buffer::batch_function run, std::vector<int32_t> cell, const std::vector<int> &batches)
{
    Run result{std::move(cell), {}};
    for (int steps : batches) {
        std::vector<uint8_t> values(static_cast<std::size_t>(steps), 0xff);
        run(result.cell.data(), static_cast<int32_t>(result.cell.size()), steps, values.data());
        result.values.insert(result.values.end(), values.begin(), values.end());
    }
    return result;
}

// Compares path's run with the integer sweep's, reporting the first step
// value and the first cell that differ.
void expect_as_integer_sweep(const buffer::sweep_path *path, int32_t len, uint32_t seed, const std::vector<int> &batches)
{
    std::vector<int32_t> start = valid_state(len, seed);
    Run want = run_batches(buffer::integer_batch, start, batches);
    Run got = run_batches(path->batch, start, batches);
    std::string where = "len " + std::to_string(len) + ", seed " + std::to_string(seed);
    for (std::size_t s = 0; s < want.values.size(); s++)
        if (got.values[s] != want.values[s]) {
            ADD_FAILURE() << where << ": step " << s << " gives " << int(got.values[s]) << ", not "
                          << int(want.values[s]);
            break;
        }
    for (std::size_t i = 0; i < want.cell.size(); i++)
        if (got.cell[i] != want.cell[i]) {
            ADD_FAILURE() << where << ": cell " << i << " holds " << got.cell[i] << ", not " << want.cell[i];
            break;
        }
}

// The vector rows of the path table: those this build has.
std::vector<const buffer::sweep_path *> vector_paths()
{
    std::vector<const buffer::sweep_path *> rows;
    for (const buffer::sweep_path &path : buffer::sweep_paths())
        if (path.kernel != nullptr)
            rows.push_back(&path);
    return rows;
}

#define SKIP_UNLESS_RUNS(path) \
    if (!(path)->runs_here())  \
    GTEST_SKIP() << "this processor cannot run the " << (path)->name << " path"

// Large arrays: 300,000 cells take float blocks, the seam and double blocks
// of every path.
struct Batches {
    const char *name;
    uint32_t seed;
    std::vector<int> batches;
};

void PrintTo(const Batches &b, std::ostream *os) { *os << b.name; }

const Batches large_cases[] = {
    {"one_step", 1, {1}},
    {"two_steps", 2, {2}},
    {"three_steps", 3, {3}},    // one less than the lanes of SSE2 floats
    {"seven_steps", 4, {7}},    // ... of AVX2 floats
    {"fifteen_steps", 5, {15}}, // ... of AVX-512 floats
    {"thirty_seven_steps", 6, {37}},
    {"a_full_batch", 7, {buffer::max_batch_steps}},
    {"three_batches", 8, {buffer::max_batch_steps, 1000, 129}},
    {"at_maximum", at_maximum, {300}},
};

constexpr int32_t large_len = 300000;

class LargeArray : public ::testing::TestWithParam<std::tuple<const buffer::sweep_path *, Batches>> {};

TEST_P(LargeArray, SameAsIntegerSweep)
{
    const buffer::sweep_path *path = std::get<0>(GetParam());
    SKIP_UNLESS_RUNS(path);
    const Batches &b = std::get<1>(GetParam());
    expect_as_integer_sweep(path, large_len, b.seed, b.batches);
}

INSTANTIATE_TEST_SUITE_P(Paths, LargeArray,
                         ::testing::Combine(::testing::ValuesIn(vector_paths()), ::testing::ValuesIn(large_cases)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param)->name) + "_" +
                                    std::get<1>(info.param).name;
                         });

class ShortArrays : public ::testing::TestWithParam<const buffer::sweep_path *> {};

// Lengths 0..40 and lengths around the block sizes (16 to 128 cells: 8 or 4
// registers of 2 to 16 lanes), from one to several hundred steps.
TEST_P(ShortArrays, SameAsIntegerSweep)
{
    SKIP_UNLESS_RUNS(GetParam());
    std::vector<int32_t> lens;
    for (int32_t len = 0; len <= 40; len++)
        lens.push_back(len);
    for (int32_t block : {16, 32, 64, 128})
        for (int32_t len : {block, block + 1, block + 2, 2 * block, 2 * block + 1, 2 * block + 2})
            lens.push_back(len);
    lens.push_back(1000);
    for (int32_t len : lens)
        for (const std::vector<int> &batches : {std::vector<int>{1}, {5}, {37}, {300, 2}})
            expect_as_integer_sweep(GetParam(), len, static_cast<uint32_t>(len + 100), batches);
}

// The last cell of the float range (110,375 without FMA, 220,752 with), the
// top cell of the array just below it, at it and just above it, every cell
// at its maximum.
TEST_P(ShortArrays, AtTheEndsOfTheFloatRange)
{
    SKIP_UNLESS_RUNS(GetParam());
    for (int32_t top : {110375, 220752})
        for (int32_t len : {top, top + 1, top + 2})
            expect_as_integer_sweep(GetParam(), len, at_maximum, {40});
}

INSTANTIATE_TEST_SUITE_P(Paths, ShortArrays, ::testing::ValuesIn(vector_paths()),
                         [](const auto &info) { return std::string(info.param->name); });

}  // namespace
