// Each vector path driven directly and compared with the integer sweep on
// remainder arrays in random valid states: every step value and every cell
// must match. Arrays of 300,000 cells hold float blocks, double blocks and the
// seam between them; short arrays hold only a block or two, partly above the
// top cell.
#include "sweep_paths.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct sweep_case {
    std::string name;
    int32_t len;
    std::vector<int32_t> batches;  // steps of the batches run one after another
    enum { random, largest } state;
};

// The paths' blocks have 12 to 64 lanes (lanes-1 ticks of ramp at each end)
// and 12 to 256 cells. The small batches end inside the first ramp of each
// path, or just past it.
std::vector<sweep_case> make_cases()
{
    std::vector<sweep_case> cases = {
        {"Large_FewSteps", 300000, {1, 2, 5, 11, 23, 31, 37, 47, 63, 64, 65}, sweep_case::random},
        {"Large_FullBatchThenMore", 300000, {4096, 37}, sweep_case::random},
        {"Large_LargestValues", 300000, {1, 16, 100}, sweep_case::largest},
        // Every path's last float cell and the seam just above it (cell
        // 107,545, or 215,092 where the quotient's floor is fused), with x at
        // its largest there in the first step.
        {"AroundTheFloatRange", 107600, {33, 40}, sweep_case::largest},
        {"AroundTheWiderFloatRange", 215200, {33, 40}, sweep_case::largest},
    };
    // Short arrays, one block or two, partly above the top cell: every
    // length to 40, and around the sizes of the blocks (cells 1 to size).
    std::vector<int32_t> lengths;
    for (int32_t len = 1; len <= 40; len++)
        lengths.push_back(len);
    for (const int32_t size : {48, 96, 128, 192, 256, 512})
        for (const int32_t len : {size, size + 1, size + 2})
            lengths.push_back(len);
    for (const int32_t len : lengths)
        cases.push_back({"Cells" + std::to_string(len), len, {1, 6, 70, 300},
                         len % 2 ? sweep_case::random : sweep_case::largest});
    return cases;
}

const std::vector<sweep_case> cases = make_cases();

// A valid state: cell i >= 1 below its divisor 2i+1, cell 0 below 10.
std::vector<int32_t> initial_cells(const sweep_case &c, unsigned seed)
{
    std::vector<int32_t> cell(static_cast<std::size_t>(c.len));
    std::mt19937 random(seed);
    for (int32_t i = 0; i < c.len; i++) {
        const int32_t most = i == 0 ? 9 : 2 * i;
        cell[static_cast<std::size_t>(i)] =
            c.state == sweep_case::largest ? most : std::uniform_int_distribution<int32_t>(0, most)(random);
    }
    return cell;
}

// The array and the step values after each batch.
struct after_batch {
    std::vector<int32_t> cell;
    std::vector<uint8_t> value;
};

std::vector<after_batch> run(const text::sweep_path &path, const sweep_case &c, unsigned seed)
{
    std::vector<int32_t> cell = initial_cells(c, seed);
    std::vector<after_batch> after;
    for (const int32_t steps : c.batches) {
        std::vector<uint8_t> value(static_cast<std::size_t>(steps), 0xff);
        path.batch(cell.data(), c.len, steps, value.data());
        after.push_back({cell, value});
    }
    return after;
}

// The integer sweep's results, computed once for each case.
const std::vector<after_batch> &reference(std::size_t case_index)
{
    static std::map<std::size_t, std::vector<after_batch>> known;
    auto found = known.find(case_index);
    if (found == known.end())
        found = known.emplace(case_index, run(*text::find_path("integer"), cases[case_index], 1000u + case_index)).first;
    return found->second;
}

// The first index at which the two differ, or -1.
template <class T>
long first_difference(const std::vector<T> &a, const std::vector<T> &b)
{
    if (a.size() != b.size())
        return 0;
    for (std::size_t i = 0; i < a.size(); i++)
        if (a[i] != b[i])
            return static_cast<long>(i);
    return -1;
}

// The vector rows of the path table.
std::vector<const text::sweep_path *> vector_paths()
{
    std::vector<const text::sweep_path *> paths;
    for (const text::sweep_path &path : text::sweep_paths())
        if (path.kernel != nullptr)
            paths.push_back(&path);
    return paths;
}

class VectorSweep : public ::testing::TestWithParam<std::tuple<const text::sweep_path *, std::size_t>> {};

TEST_P(VectorSweep, EqualsTheIntegerSweep)
{
    const auto [path, case_index] = GetParam();
    if (!path->runs_here())
        GTEST_SKIP() << "this processor cannot run the " << path->name << " path";
    const sweep_case &c = cases[case_index];
    const std::vector<after_batch> got = run(*path, c, 1000u + case_index);
    const std::vector<after_batch> &want = reference(case_index);
    for (std::size_t b = 0; b < want.size(); b++) {
        const long value = first_difference(got[b].value, want[b].value);
        ASSERT_EQ(value, -1) << "batch " << b << ": value of step " << value << " is "
                             << int(got[b].value[static_cast<std::size_t>(value)]) << ", not "
                             << int(want[b].value[static_cast<std::size_t>(value)]);
        const long cell = first_difference(got[b].cell, want[b].cell);
        ASSERT_EQ(cell, -1) << "batch " << b << ": cell " << cell << " is "
                            << got[b].cell[static_cast<std::size_t>(cell)] << ", not "
                            << want[b].cell[static_cast<std::size_t>(cell)];
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, VectorSweep,
                         ::testing::Combine(::testing::ValuesIn(vector_paths()),
                                            ::testing::Range(std::size_t{0}, cases.size())),
                         [](const ::testing::TestParamInfo<VectorSweep::ParamType> &info) {
                             return std::string(std::get<0>(info.param)->name) + "_" +
                                    cases[std::get<1>(info.param)].name;
                         });

// Where the build has vector paths, pidigits runs one of them: every
// processor that runs these programs has SSE2 (x86) or Advanced SIMD (ARM64).
TEST(ChosenPath, IsAVectorPathWhereTheBuildHasThem)
{
#if defined(PI_SWEEP_SSE2) || defined(PI_SWEEP_NEON)
#ifdef PI_SWEEP_SSE2
    const char *base_set = "sse2";
#else
    const char *base_set = "neon";
#endif
    ASSERT_NE(text::find_path(base_set), nullptr) << "the build lacks the " << base_set << " path";
    EXPECT_TRUE(text::find_path(base_set)->runs_here());
    EXPECT_NE(text::chosen_path().kernel, nullptr);
    std::cout << "chosen path here: " << text::chosen_path().name << '\n';
#else
    GTEST_SKIP() << "this build has only the integer sweep";
#endif
}

}  // namespace
