// The kernel test of every form, written once on the kernel harness
// (kernel_harness.h): each vector path of the form's table against its
// integer sweep, on the harness's standard cases for the path's shape and the
// form's own cases, and the integer sweep against the plain one. A form's
// vector_sweep_test describes the form in a kernel_form and names its suites:
//
//   const pitest::kernel_form<buffer::sweep_path> form = {buffer::sweep_paths, buffer::find_path, ...};
//   class BufferVectorSweep : public ::testing::TestWithParam<pitest::kernel_case> {};
//   TEST_P(BufferVectorSweep, SameAsIntegerSweep) { pitest::expect_path_same_as_integer(form, GetParam()); }
//   INSTANTIATE_TEST_SUITE_P(Paths, BufferVectorSweep, ::testing::ValuesIn(pitest::vector_cases(form, own)),
//                            pitest::kernel_case_name);
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "kernel_harness.h"
#include "path_table.h"

namespace pitest {

// What the kernel test needs of a form, Row its sweep_path: the path table
// and its lookups, the integer sweep, where the form keeps its cells, its
// batch constants (from the form's sweep_paths.h) and its largest count.
template <class Row>
struct kernel_form {
    std::span<const Row> (*rows)();
    const Row *(*find)(std::string_view name);
    const Row &(*chosen)();
    decltype(Row::batch) integer;  // the form's integer_batch
    cell_order order;
    int32_t max_batch_steps;
    int32_t carry_entries;         // the form's batch_carry_entries
    int32_t max_digit_count;
};

// The batch of the form: f with the form's carry buffer.
// The lengths that put the array's top cell around the end of each float
// range of the form's kernels, as the kernels state the reach of their
// rules: for each reach R the lengths R + side, side from sides, sorted.
template <class Row>
std::vector<int32_t> float_reach_lengths(const kernel_form<Row> &form, std::initializer_list<int32_t> sides)
{
    std::vector<int32_t> lengths;
    for (const Row &row : form.rows())
        if (row.kernel != nullptr)
            for (int32_t side : sides)
                lengths.push_back(row.kernel->ranges[0].reach + side);
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    return lengths;
}

// The most cells of any block of the form's kernels (1 where it has none).
template <class Row>
int32_t largest_block(const kernel_form<Row> &form)
{
    int32_t largest = 1;
    for (const Row &row : form.rows())
        if (row.kernel != nullptr)
            for (const auto &range : row.kernel->ranges)
                largest = std::max(largest, range.block);
    return largest;
}

template <class Row>
kernel_batch batch_of(const kernel_form<Row> &form, decltype(Row::batch) f)
{
    return kernel_batch(f, form.carry_entries);
}

// Every case on every vector row of the form's table: the harness's standard
// cases for the row's kernel shape and the form's batch length and largest
// array, then the form's own.
template <class Row>
std::vector<kernel_case> vector_cases(const kernel_form<Row> &form, const std::vector<kernel_case> &own)
{
    std::vector<kernel_case> all;
    for (const Row &row : form.rows()) {
        if (row.kernel == nullptr)
            continue;
        for (kernel_case c :
             standard_kernel_cases(shape_of(*row.kernel), form.max_batch_steps, cells_of(form.max_digit_count)))
            all.push_back(on_path(row.name, std::move(c)));
        for (const kernel_case &c : own)
            all.push_back(on_path(row.name, c));
    }
    return all;
}

// The case on its path against the form's integer sweep; skipped where this
// processor cannot run the path.
template <class Row>
void expect_path_same_as_integer(const kernel_form<Row> &form, const kernel_case &c)
{
    const Row *path = form.find(c.path);
    ASSERT_NE(path, nullptr) << "no " << c.path << " row in the table";
    if (!path->runs_here())
        GTEST_SKIP() << "this processor cannot run the " << path->name << " path";
    expect_same_runs(batch_of(form, form.integer), batch_of(form, path->batch), c, form.order);
}

// The case on the form's integer sweep against one pass per step.
template <class Row>
void expect_integer_same_as_plain(const kernel_form<Row> &form, const kernel_case &c)
{
    expect_same_runs(plain_batch(form.order), batch_of(form, form.integer), c, form.order);
}

// The form's table as the build's list of sets makes it (path_table.h).
template <class Row>
void expect_form_path_table(const kernel_form<Row> &form)
{
    expect_path_table(form.rows(), form.find, form.chosen, form.max_digit_count);
}

}  // namespace pitest
