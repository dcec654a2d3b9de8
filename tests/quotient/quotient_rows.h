// The kernel rows whose quotient rules quotient_check checks: for each form's
// vector kernel that this build compiles, the emulation of its float rule and
// of its double rule, and the last cell its float blocks may hold; for each
// kernel with int32 blocks, their constants (int32_row).
#pragma once

#include <cstdint>
#include <vector>

// The quotient rules, by what they compute (nearest_rules.h and
// floor_rules.h have each, checks.cpp the table of them); the forms' rules
// of the same names map to them.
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
    emulation double_rule;  // if double_blocks
    int32_t last_float_cell;
    int32_t float_reach;    // the highest cell the float rule gets right, as the kernel states it
    bool double_blocks;     // whether the kernel has double blocks (else int32 blocks, int32_row)
    // The kernel's own float quotient of y at cell i (rule_label_test), and
    // whether this processor runs it.
    void (*float_quotients)(const float *y, const int32_t *i, int32_t n, float *q);
    bool (*runs_here)();
};

std::vector<kernel_row> kernel_rows();

// ---- The int32 blocks ----------------------------------------------------
// The constants of a kernel's int32 block at a cell of divisor d, as the
// kernel makes them: q = floor(x * multiplier / 2^(32 + shift)).
struct int32_constants {
    uint32_t multiplier;
    int32_t shift;  // 0..31
};

struct int32_row {
    const char *form;
    const char *path;
    int32_constants (*constants)(int32_t d);  // the kernel's own
    int32_t last_cell;                        // the highest cell its int32 blocks may hold
};

// Each form's rows whose kernel has int32 blocks (quotient_rows.cpp, beside
// kernel_rows).
std::vector<int32_row> int32_rows();
