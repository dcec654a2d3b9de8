// A batch of steps over the remainder array, by one of several paths: the
// integer sweep, which runs everywhere, and the exact vector sweeps for the
// x86 instruction sets SSE2, AVX2 with FMA and AVX-512. Every path leaves the
// same array and the same step values; pidigits takes the fastest path this
// processor runs, the tests call each one directly.
#pragma once

#include <cstdint>

// The most steps a batch holds; a run's last batch is just shorter.
constexpr int32_t max_batch_steps = 4096;

enum class sweep_path { integer, sse2, avx2, avx512 };

// Whether this build has the path and this processor and its operating
// system can run it. The integer sweep runs everywhere.
bool sweep_path_runs_here(sweep_path path);

// The fastest path that runs here, chosen once.
sweep_path fastest_sweep_path();

// Runs steps consecutive steps (1..max_batch_steps) over the len cells
// (len >= 1; cell i has the multiplier i+1 and the divisor 2i+1) by the given
// path, which must run here. The value of step s (0..10) goes to value[s].
// The array must be in a state a run can reach, or at least a valid one:
// every cell i >= 1 below 2i+1, cell 0 below 10, and len at most the length
// for the largest digit count.
void sweep_batch(sweep_path path, int32_t *cell, int32_t len, int32_t steps, uint8_t *value);
