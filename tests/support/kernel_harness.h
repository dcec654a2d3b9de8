// The kernel harness: drives a form's batch functions directly and compares a
// candidate (a vector path) with a reference (the integer sweep) on valid
// remainder arrays. It knows nothing of the forms: it takes plain function
// pointers and numbers. vector_sweep_suite.h builds every form's kernel test
// on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace pitest {

// A batch's progress report, as every form's batch_progress is made.
struct kernel_progress {
    void (*report)(void *context, double done);
    void *context;
};

// A form's batch function: runs `steps` steps over the len cells, stores
// step s's value in values[s], works in carry (carry_entries floats, the
// form's batch_carry_entries) and reports its progress through the form's
// batch_progress (a struct of report(context, done) and context). Made from
// any form's function and its carry size, and called as that function.
class kernel_batch {
public:
    template <class Progress>
    kernel_batch(void (*batch)(int32_t *, int32_t, int32_t, uint8_t *, float *, const Progress *),
                 int32_t carry_entries)
        : batch_(reinterpret_cast<erased>(batch)),
          carry_entries_(carry_entries),
          run_([](erased f, int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                  std::vector<double> *reports) {
              const Progress progress{[](void *context, double done) {
                                          static_cast<std::vector<double> *>(context)->push_back(done);
                                      },
                                      reports};
              reinterpret_cast<void (*)(int32_t *, int32_t, int32_t, uint8_t *, float *, const Progress *)>(f)(
                  cell, len, steps, values, carry, reports != nullptr ? &progress : nullptr);
          })
    {
    }

    // Runs the batch; with reports, each progress report's done goes there.
    void operator()(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                    std::vector<double> *reports = nullptr) const
    {
        run_(batch_, cell, len, steps, values, carry, reports);
    }

    // The function's address, which tells functions apart.
    std::uintptr_t address() const { return reinterpret_cast<std::uintptr_t>(batch_); }

    // The floats of the carry buffer it works in.
    int32_t carry_entries() const { return carry_entries_; }

private:
    using erased = void (*)();
    erased batch_;
    int32_t carry_entries_;
    void (*run_)(erased, int32_t *, int32_t, int32_t, uint8_t *, float *, std::vector<double> *);
};

// Where cell i (multiplier i+1, divisor 2i+1; cell 0 the units cell) sits in
// the array: at index i (buffer, text) or at index len-1-i (stream, the top
// term first).
enum class cell_order { bottom_first, top_first };

// The reference sweep for either cell order: one pass per step from the top
// cell down, as the spigot is written.
void plain_steps(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, cell_order order);

// plain_steps as a batch function of that order (it reports after each step
// and needs no carry buffer).
kernel_batch plain_batch(cell_order order);

// The seed that gives every cell its largest value: 2i, the units cell 9. The
// carries are then at their largest too, so in the first step x reaches its
// largest value 39i + 19 at every cell.
constexpr uint32_t at_maximum = 0;

// A valid state of len cells: cell i >= 1 in 0..2i, the units cell in 0..9;
// random for a seed, or every cell at its maximum. The same seed gives the
// same cell values in either order.
std::vector<int32_t> valid_state(int32_t len, uint32_t seed, cell_order order);

// What a kernel's block layout and proof say about the lengths worth testing.
struct kernel_shape {
    int32_t float_block;      // cells per float block
    int32_t double_block;     // cells per block above the float range (double or int32)
    int32_t last_float_cell;  // the highest cell a float block may hold
    bool int32_blocks;        // whether the blocks above the float range are int32 blocks
    int32_t float_end;        // the first cell above the float blocks, where the array reaches past them
};

// The shape of a form's vector_kernel: its float range (the first) and its
// double or int32 range (the second).
template <class Kernel>
constexpr kernel_shape shape_of(const Kernel &kernel)
{
    return {kernel.ranges[0].block, kernel.ranges[1].block, kernel.ranges[0].last_cell,
            kernel.ranges[1].kind == decltype(kernel.ranges[1].kind)::int32_lanes, kernel.ranges[1].first_cell};
}

// The first cell of the double blocks: float blocks cover cells 1 up to
// float_end - 1, never above last_float_cell.
inline int32_t float_end(const kernel_shape &shape)
{
    return shape.float_end;
}

// Short arrays: every length 0..300, and each side (-1, 0, +1, +2) of every
// multiple, up to four, of each block size, so that arrays end at every
// place in the first blocks and at each side of every block end. Sorted,
// each length once.
std::vector<int32_t> block_lengths(std::initializer_list<int32_t> block_sizes);
std::vector<int32_t> block_lengths(const kernel_shape &shape);

// Long arrays around the float/double seam: the top cell just below, at and
// just above last_float_cell; the array ending at each side of float_end; and
// at each side of the end of one and two double blocks above it. Sorted, each
// length once.
std::vector<int32_t> seam_lengths(const kernel_shape &shape);

// The cells of a count's remainder array, 10n/3: with a form's
// max_digit_count, the largest array its batches must take.
constexpr int32_t cells_of(int32_t digit_count)
{
    return static_cast<int32_t>(10 * static_cast<int64_t>(digit_count) / 3);
}

// Arrays of the largest count's size (largest_len cells), for the int32
// blocks' top: the largest length, and the lengths whose top block is full
// and holds one cell (the blocks above the float range start at float_end).
// Built directly: no program runs that far.
std::vector<int32_t> top_lengths(const kernel_shape &shape, int32_t largest_len);

// Batch lengths run one after another: 1, 2, a few odd ones (the lanes of a
// register less one, a prime, longer than a ramp) and a full batch of the
// form's max_batch_steps.
std::vector<int32_t> kernel_batches(int32_t max_batch_steps);

// The array and every step's value after batches run one after another on
// state. Each call gets a values buffer of exactly its step count, filled
// with 0xff, so a missed or stray store shows (or trips the sanitizer), and a
// carry buffer of exactly the batch's carry_entries floats filled with a large
// value, so a read of an entry the batch did not set shows. Each batch's
// progress reports must rise and end at 1.
struct kernel_run {
    std::vector<int32_t> cell;
    std::vector<uint8_t> values;  // of every step, batch after batch
};
kernel_run run_batches(kernel_batch batch, std::vector<int32_t> state, const std::vector<int32_t> &batches);

// Runs reference and candidate from the same state and fails the test with
// the first step value and the first cell that differ (the step, its batch,
// the cell, its index, both values). True when they agree.
bool expect_same_run(kernel_batch reference, kernel_batch candidate, const std::vector<int32_t> &state,
                     const std::vector<int32_t> &batches, cell_order order);

// One test case of a path: the lengths, each from its own valid state for
// the seed, and the batches run on each.
struct kernel_case {
    std::string path;  // the path's name, as in the form's table: "avx2", "neon" ...
    std::string name;  // what the case covers, letters and digits: "Blocks", "Seam" ...
    std::vector<int32_t> lengths;
    uint32_t seed;     // at_maximum, or the seed of random states
    std::vector<int32_t> batches;
};

// "avx2 Seam: lengths 110373..220755 (12), at maximum, batches 1 17 40".
void PrintTo(const kernel_case &c, std::ostream *os);

// The GoogleTest name of a case: "avx2_Seam".
std::string kernel_case_name(const ::testing::TestParamInfo<kernel_case> &info);

// The case on that path.
kernel_case on_path(std::string path, kernel_case c);

// The cases every vector path gets, from its shape and its form's batch
// length and largest array: block_lengths with random states and at the
// maximum, seam_lengths at the maximum and random, one large array of
// 300,000 cells with short batches, and for int32 blocks the largest length
// at the maximum and the other top_lengths random, with two short batches
// (the reference takes about half a second per step there).
std::vector<kernel_case> standard_kernel_cases(const kernel_shape &shape, int32_t max_batch_steps,
                                               int32_t largest_len);

// Runs the case: for each length, expect_same_run from valid_state(len, a
// seed made from c.seed and len, order). The reference's runs are computed
// once per (reference, length, seed, order, batches) and kept, so that the
// paths of a form share them: in the process, and the long ones in files
// (kept_results.h) for the other processes. Stops at the first length that
// differs.
void expect_same_runs(kernel_batch reference, kernel_batch candidate, const kernel_case &c, cell_order order);

}  // namespace pitest
