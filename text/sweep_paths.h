// The paths that run a batch of spigot steps over the remainder array, and
// the choice among them: the integer sweep, which runs everywhere, and the
// exact vector sweeps for the x86 instruction sets SSE2, AVX2 with FMA and
// AVX-512. Every path leaves the same array and the same step values;
// pidigits takes the chosen path, the tests call each one directly.
#pragma once

#include <cstdint>

namespace text {

// A batch runs at most this many steps, the last one of a run fewer.
constexpr int32_t max_batch_steps = 4096;

// Runs steps consecutive steps (1..max_batch_steps) over the len cells
// (len >= 1; cell i has the multiplier i+1 and the divisor 2i+1). The value
// of step s (0..10) goes to values[s]. The array must be in a state a run can
// reach, or at least a valid one: every cell i >= 1 below 2i+1, cell 0 below
// 10, and len at most the length for the largest digit count.
using batch_function = void (*)(int32_t *cell, int32_t len, int32_t steps, uint8_t *values);

// Measured on an AMD EPYC (Zen 4), per cell update against the plain
// one-step-per-pass loop's 3.8 ns (bench/sweep_study.cpp, bench/run): the
// integer sweep about 1.7 ns (0.44 times), SSE2 0.07 to 0.09 times, AVX2 0.024
// to 0.034, AVX-512 0.021 to 0.027.
enum class sweep_path {
    integer,  // skewed integer division, every processor; the reference
    sse2,
    avx2,     // AVX2 with FMA
    avx512,
};

// The batch function of a path; null when this build has no such path.
batch_function path_batch(sweep_path path);

// Whether this build has the path and this processor and its operating
// system can run it. The integer sweep runs everywhere.
bool path_runs_here(sweep_path path);

// The path pidigits uses: the widest one that runs here, chosen once.
sweep_path chosen_path();

// "integer", "sse2", "avx2" or "avx512".
const char *path_name(sweep_path path);

// The batch functions themselves; the vector ones exist only in builds for
// x86, each in its own source compiled for its instruction set.
void integer_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values);
void sse2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values);
void avx2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values);
void avx512_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values);

}  // namespace text
