// The path-table test, written once for every form: the table holds one row
// per set of the build's list (pi_sweep_sets.inc, made from PI_SWEEP_SETS),
// in the list's order, then the integer sweep; each row is found by its name;
// the chosen path is the first row that runs here; each vector row's block
// ranges run upward from cell 1 to the top cell of the largest count.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pitest {

// The names of the rows the build's table must have, in order.
inline std::vector<std::string> build_paths()
{
    std::vector<std::string> names = {
#define PI_SWEEP_SET(set) #set,
#include "pi_sweep_sets.inc"
#undef PI_SWEEP_SET
    };
    names.push_back("integer");
    return names;
}

// Whether the build compiles the set of that name.
inline bool build_has(const std::string &name)
{
    for (const std::string &path : build_paths())
        if (path == name)
            return true;
    return false;
}

// The checks above on a form's table and its lookups; max_digit_count is the
// form's largest count, whose array has 10 * max_digit_count / 3 cells.
template <class Row, class Find, class Chosen>
void expect_path_table(std::span<const Row> rows, Find find_path, Chosen chosen_path, int32_t max_digit_count)
{
    const int32_t top_cell = static_cast<int32_t>(10 * static_cast<int64_t>(max_digit_count) / 3 - 1);
    ASSERT_FALSE(rows.empty());
    std::vector<std::string> names;
    for (const Row &row : rows) {
        names.push_back(row.name);
        EXPECT_EQ(find_path(row.name), &row) << row.name;
        EXPECT_EQ(row.kernel == nullptr, names.back() == "integer") << row.name;
        if (row.kernel == nullptr)
            continue;
        const auto &k = *row.kernel;
        EXPECT_EQ(k.ranges[0].first_cell, 1) << row.name;
        int32_t below = 0;
        for (const auto &range : k.ranges) {
            const int r = static_cast<int>(&range - k.ranges);
            EXPECT_GT(range.block, 0) << row.name << " range " << r;
            EXPECT_EQ(range.block, range.lanes * range.registers) << row.name << " range " << r;
            EXPECT_GT(range.last_cell, below) << row.name << " range " << r << " lies below the one before";
            below = range.last_cell;
            if (r == 0)
                continue;
            // A range starts past the last whole block of the one below that
            // ends within that one's last cell.
            const auto &low = k.ranges[r - 1];
            EXPECT_EQ((range.first_cell - low.first_cell) % low.block, 0) << row.name << " range " << r;
            EXPECT_LE(range.first_cell - 1, low.last_cell) << row.name << " range " << r;
            EXPECT_GT(range.first_cell - 1 + low.block, low.last_cell) << row.name << " range " << r;
        }
        EXPECT_GE(below, top_cell) << row.name << ": the top range ends below the largest count's cells";
    }
    EXPECT_EQ(names, build_paths()) << "the rows are the build's sets in its order, then the integer sweep";
    EXPECT_EQ(find_path("no such path"), nullptr);
    EXPECT_TRUE(rows.back().runs_here());
    const Row *first_running = nullptr;
    for (const Row &row : rows)
        if (first_running == nullptr && row.runs_here())
            first_running = &row;
    EXPECT_EQ(&chosen_path(), first_running);
}

}  // namespace pitest
