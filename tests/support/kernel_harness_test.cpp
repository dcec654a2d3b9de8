// The kernel harness itself: its length tables reach both sides of every
// block end and of the float/double seam, its states are valid and reach the
// maximum, and its comparison fails on a kernel that is wrong in one value
// or one cell.
#include "kernel_harness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "kept_results.h"

namespace {

bool holds(const std::vector<int32_t> &lengths, int32_t len)
{
    return std::binary_search(lengths.begin(), lengths.end(), len);
}

// Shapes of blocks (float block, block above the float range, last float
// cell, int32 blocks above), of the sizes the kernels use and a few they do
// not.
const pitest::kernel_shape shapes[] = {
    {16, 8, 110375, false},   // 4 float lanes by 4 registers, 2 double lanes
    {40, 20, 110375, false},  // 4 by 10, 2 by 10
    {64, 32, 220752, false},  // 8 by 8, 4 by 8
    {48, 24, 107545, false},  // a block that is no power of two
    {256, 128, 215092, false},
    {128, 160, 220752, true},  // 16 float lanes by 8, 16 int32 lanes by 10
    {192, 160, 215092, true},  // 16 float lanes by 12, 16 int32 lanes by 10
    {96, 80, 220752, true},    // 8 float lanes by 12, 8 int32 lanes by 10
    {96, 96, 107545, true},    // 8 float lanes by 12 to the floor rule's cell, 8 int32 lanes by 12
    {256, 192, 107545, true},
};

// The array of the largest count the forms take, 16,953,818 digits.
constexpr int32_t largest_len = pitest::cells_of(16953818);
static_assert(largest_len == 56512726);

class LengthTables : public ::testing::TestWithParam<pitest::kernel_shape> {};

TEST_P(LengthTables, ReachEachSideOfEveryBlockEnd)
{
    const pitest::kernel_shape shape = GetParam();
    const std::vector<int32_t> lengths = pitest::block_lengths(shape);
    ASSERT_TRUE(std::is_sorted(lengths.begin(), lengths.end()));
    ASSERT_EQ(std::adjacent_find(lengths.begin(), lengths.end()), lengths.end()) << "a length twice";
    for (int32_t len = 0; len <= 300; len++)
        EXPECT_TRUE(holds(lengths, len)) << len;
    for (int32_t block : {shape.float_block, shape.double_block})
        for (int32_t k = 1; k <= 4; k++)
            for (int32_t len : {k * block - 1, k * block, k * block + 1, k * block + 2})
                EXPECT_TRUE(holds(lengths, len)) << "block " << block << ", length " << len;
}

TEST_P(LengthTables, ReachEachSideOfTheSeam)
{
    const pitest::kernel_shape shape = GetParam();
    const int32_t end = pitest::float_end(shape);
    // Float blocks start at cell 1 and stop at the last whole block that
    // keeps below last_float_cell.
    EXPECT_EQ((end - 1) % shape.float_block, 0);
    EXPECT_LE(end - 1, shape.last_float_cell);
    EXPECT_GT(end - 1 + shape.float_block, shape.last_float_cell);
    const std::vector<int32_t> lengths = pitest::seam_lengths(shape);
    ASSERT_TRUE(std::is_sorted(lengths.begin(), lengths.end()));
    for (int32_t top : {shape.last_float_cell - 1, shape.last_float_cell, shape.last_float_cell + 1})
        EXPECT_TRUE(holds(lengths, top + 1)) << "top cell " << top;
    for (int32_t k = 0; k <= 2; k++)
        for (int32_t side : {-1, 0, 1})
            EXPECT_TRUE(holds(lengths, end + k * shape.double_block + side))
                << k << " double blocks, side " << side;
}

TEST_P(LengthTables, TopLengthsEndTheLastBlocksOfTheLargestCount)
{
    const pitest::kernel_shape shape = GetParam();
    const std::vector<int32_t> lengths = pitest::top_lengths(shape, largest_len);
    ASSERT_TRUE(std::is_sorted(lengths.begin(), lengths.end()));
    EXPECT_EQ(lengths.back(), largest_len);
    // The blocks above the float range start at float_end: one length ends
    // a block, and one leaves a single cell in the block above it.
    const int32_t end = pitest::float_end(shape);
    bool full = false, one = false;
    for (int32_t len : lengths) {
        EXPECT_LE(len, largest_len);
        EXPECT_GT(len, largest_len - 2 * shape.double_block);
        full = full || (len - end) % shape.double_block == 0;
        one = one || (len - end) % shape.double_block == 1;
    }
    EXPECT_TRUE(full && one);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LengthTables, ::testing::ValuesIn(shapes),
                         [](const ::testing::TestParamInfo<pitest::kernel_shape> &info) {
                             return "float" + std::to_string(info.param.float_block) + "_last" +
                                    std::to_string(info.param.last_float_cell);
                         });

TEST(ValidState, EveryCellBelowItsDivisorAndTheMaximumReached)
{
    constexpr int32_t len = 500;
    for (pitest::cell_order order : {pitest::cell_order::bottom_first, pitest::cell_order::top_first}) {
        const std::vector<int32_t> top = pitest::valid_state(len, pitest::at_maximum, order);
        const std::vector<int32_t> random = pitest::valid_state(len, 12345, order);
        bool below_maximum = false;
        for (int32_t i = 0; i < len; i++) {
            const std::size_t k = static_cast<std::size_t>(order == pitest::cell_order::bottom_first ? i : len - 1 - i);
            const int32_t most = i == 0 ? 9 : 2 * i;
            EXPECT_EQ(top[k], most) << "cell " << i;
            EXPECT_GE(random[k], 0) << "cell " << i;
            EXPECT_LE(random[k], most) << "cell " << i;
            below_maximum = below_maximum || random[k] < most;
        }
        EXPECT_TRUE(below_maximum) << "a random state at the maximum";
    }
    // The same cell values in either order.
    std::vector<int32_t> top_first = pitest::valid_state(len, 7, pitest::cell_order::top_first);
    std::reverse(top_first.begin(), top_first.end());
    EXPECT_EQ(top_first, pitest::valid_state(len, 7, pitest::cell_order::bottom_first));
}

using pitest::kernel_progress;

// The reference of the checks below: one pass per step, cell i at index i.
void one_pass_per_step(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                 const kernel_progress *progress)
{
    static_cast<void>(carry);
    pitest::plain_steps(cell, len, steps, values, pitest::cell_order::bottom_first);
    if (progress != nullptr)
        progress->report(progress->context, 1.0);
}

// Wrong in the value of the third step of a batch.
void wrong_value(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                 const kernel_progress *progress)
{
    one_pass_per_step(cell, len, steps, values, carry, progress);
    if (steps > 2)
        values[2] = static_cast<uint8_t>(values[2] ^ 1);
}

// Wrong in the top cell only, after a batch of three steps (the last one
// below): no step value shows it.
void wrong_top_cell(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                 const kernel_progress *progress)
{
    one_pass_per_step(cell, len, steps, values, carry, progress);
    if (len > 1 && steps == 3)
        cell[len - 1] = cell[len - 1] == 0 ? 1 : 0;
}

// Leaves the last step's value unstored.
void missed_store(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                 const kernel_progress *progress)
{
    uint8_t last = 0;
    one_pass_per_step(cell, len, steps - 1, values, carry, progress);
    std::vector<int32_t> copy(cell, cell + len);
    one_pass_per_step(copy.data(), len, 1, &last, carry, nullptr);
    std::copy(copy.begin(), copy.end(), cell);
}

// These batches need no carry buffer.
const pitest::kernel_batch plain_batch(one_pass_per_step, 0);

struct faulty {
    const char *name;
    pitest::kernel_batch batch;
    const char *message;  // what the failure must say
};

const faulty faults[] = {
    {"WrongValue", {wrong_value, 0}, "step 2 (step 2 of batch 0)"},
    {"WrongTopCell", {wrong_top_cell, 0}, "cell 99 (index 99)"},
    {"MissedStore", {missed_store, 0}, "gives 255"},
};

void PrintTo(const faulty &f, std::ostream *os) { *os << f.name; }

class Comparison : public ::testing::TestWithParam<faulty> {};

TEST_P(Comparison, FailsOnAFaultyKernelSayingWhere)
{
    const std::vector<int32_t> state = pitest::valid_state(100, 5, pitest::cell_order::bottom_first);
    EXPECT_NONFATAL_FAILURE(
        pitest::expect_same_run(plain_batch, GetParam().batch, state, {5, 3}, pitest::cell_order::bottom_first),
        GetParam().message);
    EXPECT_TRUE(pitest::expect_same_run(plain_batch, plain_batch, state, {5, 3}, pitest::cell_order::bottom_first));
}

INSTANTIATE_TEST_SUITE_P(Faults, Comparison, ::testing::ValuesIn(faults),
                         [](const ::testing::TestParamInfo<faulty> &info) { return std::string(info.param.name); });

// A case over many lengths reports one failure, at the first length that
// differs (EXPECT_NONFATAL_FAILURE wants exactly one), with its seed.
class Cases : public ::testing::TestWithParam<pitest::kernel_case> {};

TEST_P(Cases, OneFailureAtTheFirstLengthThatDiffers)
{
    EXPECT_NONFATAL_FAILURE(
        pitest::expect_same_runs(plain_batch, {wrong_value, 0}, GetParam(), pitest::cell_order::bottom_first), "len 0, ");
    pitest::expect_same_runs(plain_batch, plain_batch, GetParam(), pitest::cell_order::bottom_first);
}

const pitest::kernel_case many_lengths[] = {
    {"plain", "Blocks", pitest::block_lengths({16, 8}), 1, {3, 5}},
    {"plain", "AtMaximum", {0, 1, 2, 3, 200}, pitest::at_maximum, {1, 5}},
};

INSTANTIATE_TEST_SUITE_P(Harness, Cases, ::testing::ValuesIn(many_lengths), pitest::kernel_case_name);

}  // namespace

// A kept result reads back as it was stored; one cut short, of another
// name or never stored reads as missing, so that it is computed again; and a
// folder that cannot be made keeps nothing without failing the test.
TEST(KeptResults, ReadBackWholeOrNotAtAll)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pi-kept-" + std::to_string(std::random_device{}()));
    const std::filesystem::path file = folder / "run_a";
    const std::string stored("some\0bytes\nof a run", 19);
    pitest::keep(file, stored.data(), stored.size());
    std::string read;
    ASSERT_TRUE(pitest::read_kept(file, read));
    EXPECT_EQ(read, stored);

    std::filesystem::copy_file(file, folder / "run_b");
    EXPECT_FALSE(pitest::read_kept(folder / "run_b", read)) << "a file kept under another name";
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 1);
    EXPECT_FALSE(pitest::read_kept(file, read)) << "a file cut short";
    EXPECT_FALSE(pitest::read_kept(folder / "never", read));

    // Below a plain file no folder can be made.
    pitest::keep(folder / "run_b" / "inside", stored.data(), stored.size());
    EXPECT_FALSE(pitest::read_kept(folder / "run_b" / "inside", read));
    std::filesystem::remove_all(folder);
}
