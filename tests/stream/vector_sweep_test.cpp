// The sweep paths driven directly: each vector path against the integer
// sweep, on random valid states and on the state with every cell at its
// largest value, for batches of several lengths run one after another. A
// state is valid when each cell is below its divisor and the units cell below
// 10; every state a generator reaches is one, and every valid state keeps
// the bounds the vector sweeps rely on. Large arrays reach beyond the float
// range of the vector sweeps (cell 107,545, or 215,092 with AVX-512), so
// float blocks, double blocks and their seam all run. The integer sweep
// itself is checked against a plain loop of one pass per step.
#include "sweep_paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

enum class fill { random, largest };

// A valid state of len cells, the top term first: cell k holds term i = len-k
// with divisor 2i-1; the last cell (term 1) is the units cell, below 10.
std::vector<int32_t> state(int32_t len, fill kind, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<int32_t> cells(static_cast<std::size_t>(len));
    for (int32_t k = 0; k < len; k++) {
        const int32_t term = len - k;
        const uint32_t bound = term == 1 ? 10u : static_cast<uint32_t>(2 * term - 1);
        cells[static_cast<std::size_t>(k)] =
            static_cast<int32_t>(kind == fill::largest ? bound - 1 : random() % bound);
    }
    return cells;
}

// The batches given, one after another, on path; the values of every step.
std::vector<uint8_t> run(stream::batch_function batch, std::vector<int32_t> &cells,
                         const std::vector<int32_t> &batches)
{
    std::vector<uint8_t> values;
    std::vector<uint8_t> batch_values(static_cast<std::size_t>(stream::max_batch_steps));
    for (int32_t steps : batches) {
        batch(cells.data(), static_cast<int32_t>(cells.size()), steps, batch_values.data());
        values.insert(values.end(), batch_values.begin(), batch_values.begin() + steps);
    }
    return values;
}

struct KernelCase {
    const char *name;
    fill kind;
    std::vector<int32_t> lengths;
    std::vector<int32_t> batches;  // run one after another on the same array
};

// Every length from 0 to 300 cells: the blocks of the paths hold 16 to 128
// cells, so every path meets arrays shorter than a block and arrays that end
// anywhere in a block.
std::vector<int32_t> short_lengths()
{
    std::vector<int32_t> lengths;
    for (int32_t len = 0; len <= 300; len++)
        lengths.push_back(len);
    return lengths;
}

const KernelCase kernel_cases[] = {
    // Batches of 1, 2 and W-1 steps for every lane count W (2, 4, 8, 16), 37,
    // and one longer than the ramp of any block (R*W-1 ticks, at most 127).
    {"Random300k", fill::random, {300000}, {1, 2, 3, 7, 15, 16, 37, 150}},
    {"Largest300k", fill::largest, {300000}, {1, 15, 37}},
    {"FullBatches", fill::random, {1, 2, 41, 129, 20000}, {stream::max_batch_steps, stream::max_batch_steps, 5}},
    // The top cell 107,545 (215,092 with AVX-512) is the last one a float
    // block may hold.
    {"FloatLimit", fill::largest, {107545, 107546, 107547, 107548, 107546 + 128, 215093, 215094},
     {1, 17, 40}},
    {"Short", fill::random, short_lengths(), {1, 2, 3, 15, 37, 300}},
    {"ShortLargest", fill::largest, short_lengths(), {1, 37}},
};

void PrintTo(const KernelCase &c, std::ostream *os) { *os << c.name; }

struct PathCase {
    const stream::sweep_path *path;
    KernelCase kernel;
};

void PrintTo(const PathCase &c, std::ostream *os) { *os << c.path->name << " " << c.kernel.name; }

stream::batch_function integer_sweep() { return stream::find_path("integer")->batch; }

void expect_same_as(stream::batch_function want_batch, stream::batch_function got_batch, const KernelCase &c)
{
    for (int32_t len : c.lengths) {
        SCOPED_TRACE("len " + std::to_string(len));
        const std::vector<int32_t> start = state(len, c.kind, static_cast<uint32_t>(len) * 7919u + 1u);
        std::vector<int32_t> want_cells = start, got_cells = start;
        const std::vector<uint8_t> want = run(want_batch, want_cells, c.batches);
        const std::vector<uint8_t> got = run(got_batch, got_cells, c.batches);
        ASSERT_EQ(got, want) << "step values";
        ASSERT_EQ(got_cells, want_cells) << "the array after the batches";
    }
}

class VectorSweep : public ::testing::TestWithParam<PathCase> {};

TEST_P(VectorSweep, EqualsTheIntegerSweep)
{
    const auto &[path, kernel] = GetParam();
    if (!path->runs_here())
        GTEST_SKIP() << "this processor cannot run the " << path->name << " path";
    expect_same_as(integer_sweep(), path->batch, kernel);
}

// The seam of the path's own float and double blocks, from the constants
// its kernel exports: the top cell at last_float_cell (float blocks only),
// one and two cells above it, the first double block full and one cell into
// the next, each with the largest cells.
KernelCase float_seam(const stream::vector_kernel &k)
{
    const int32_t last = k.last_float_cell;
    const int32_t float_end = 1 + (last / k.float_block) * k.float_block;
    return {"FloatSeam",
            fill::largest,
            {last + 1, last + 2, last + 3, float_end + k.double_block, float_end + k.double_block + 1},
            {1, 17, 40}};
}

std::vector<PathCase> path_cases()
{
    std::vector<PathCase> cases;
    for (const stream::sweep_path &path : stream::sweep_paths()) {
        if (path.kernel == nullptr)
            continue;
        for (const KernelCase &kernel : kernel_cases)
            cases.push_back({&path, kernel});
        cases.push_back({&path, float_seam(*path.kernel)});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Paths, VectorSweep, ::testing::ValuesIn(path_cases()),
                         [](const ::testing::TestParamInfo<PathCase> &info) {
                             return std::string(info.param.path->name) + "_" + info.param.kernel.name;
                         });

// The reference of the above, on the processors where no generator runs it:
// one pass per step from the top cell down.
void plain_batch(int32_t *cells, int32_t len, int32_t steps, uint8_t *values)
{
    for (int32_t s = 0; s < steps; s++) {
        int32_t carry = 0;
        for (int32_t k = 0; k < len; k++) {
            const int32_t term = len - k;
            const int32_t x = carry * term + 10 * cells[k];
            carry = x / (2 * term - 1);
            cells[k] = x % (2 * term - 1);
        }
        if (len > 0)
            cells[len - 1] = carry % 10;
        values[s] = static_cast<uint8_t>(carry / 10);
    }
}

class IntegerSweep : public ::testing::TestWithParam<KernelCase> {};

TEST_P(IntegerSweep, EqualsOnePassPerStep)
{
    expect_same_as(plain_batch, integer_sweep(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, IntegerSweep,
                         ::testing::Values(kernel_cases[2], kernel_cases[4], kernel_cases[5]),
                         [](const ::testing::TestParamInfo<KernelCase> &info) { return std::string(info.param.name); });

}  // namespace
