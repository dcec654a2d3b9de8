// The checks of the float and double rules cell by cell against integer
// division, and the table of emulations that the kernels' rules map to.
#pragma once

#include "quotient_rows.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace quotient {

// The pairs (cell, x) a check has done and the wrong ones, for one rule.
struct tally {
    std::atomic<uint64_t> pairs{0};
    std::atomic<uint64_t> wrong{0};
    std::atomic<int> printed{0};
    std::mutex print;
    std::string label;
};

// Checks the pairs of cell i, adding them to pairs and the wrong ones to
// wrong; the first few wrong ones are printed under t's label.
using cell_check = void (*)(int32_t i, uint64_t &pairs, uint64_t &wrong, tally &t);

struct emulation_entry {
    emulation rule;
    const char *name;  // as printed
    cell_check on_float;
    cell_check on_float_avx2;  // the same where the processor has AVX2
    cell_check on_double;
};

// The entry of a rule; exits with 2 for a rule without an emulation.
const emulation_entry &entry_of(emulation rule);

// Whether the processor runs on_float_avx2.
bool avx2_here();

}  // namespace quotient
