// The kernel rows whose quotient rules quotient_check checks: for each form's
// vector kernel that this build compiles, the emulation of its float rule and
// of its double rule, and the last cell its float blocks may hold.
#pragma once

#include <cstdint>
#include <vector>

// The quotient rules, by what they compute (quotient_check.cpp has each);
// the forms' rules of the same names map to them.
enum class emulation {
    nearest_unfused,        // q = round(fl((x - i) * fl(1/d))) to nearest
    nearest_fused,          // q = round((x - i) * fl(1/d)), the product not rounded
    floor_half,             // q = floor(fl((x + 1/2) * fl(1/d)))
    floor_half_down_fused,  // q = floor((x + 1/2) * fl(1/d)), the product not rounded
};

struct kernel_row {
    const char *form;  // "buffer", "stream", "text"
    const char *path;  // the row's name in the form's table
    emulation float_rule;
    emulation double_rule;
    int32_t last_float_cell;
};

std::vector<kernel_row> kernel_rows();
