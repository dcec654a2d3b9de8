// Which cells a run of quotient_check checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "buffer/sweep_paths.h"  // max_digit_count

namespace quotient {

// The largest count's top cell (56,512,725 of 16,953,818 digits), and the
// double rules are checked two cells beyond.
constexpr int32_t double_top_cell = static_cast<int32_t>(10 * int64_t{buffer::max_digit_count} / 3 - 1) + 2;
static_assert(double_top_cell == 56512727);

// What a run checks, from its arguments.
struct bounds {
    bool full = false;
    bool reduced = false;
    bool emulated = false;
    std::string only;  // only the checks whose name holds this
    int threads = 2;
    int32_t float_top_cells = 2000;  // every x at the top cells of a float range
    int32_t probe_top_cells = 100;   // every x at the top cells, through each kernel's own quotient
    int32_t float_sample = 200;      // and at this many random cells below
    int32_t double_edge_cells = 100000;
    int32_t double_sample = 1000000;
};

// The cells of a float range [1, last] a run checks, ascending: every cell
// (full), or the top ones and a random sample below them.
std::vector<int32_t> float_cells(const bounds &b, int32_t last, uint32_t seed);

// The cells 0..double_top_cell a double rule's check takes, ascending: every
// cell (full), or the lowest and the highest ones and a random sample between.
std::vector<int32_t> double_cells(const bounds &b, uint32_t seed);

// "cells a..b", and how many lie below first_every when the cells are every
// one only from there.
std::string range_text(const std::vector<int32_t> &cells, int32_t first_every);

}  // namespace quotient
