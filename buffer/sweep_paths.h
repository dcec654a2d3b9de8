// The paths that run a batch of spigot steps over the remainder array, and
// the choice among them.
#pragma once

#include <cstdint>

namespace buffer {

// A batch runs at most this many steps, the last one of a run fewer.
constexpr int32_t max_batch_steps = 4096;

// Runs steps consecutive steps (1..max_batch_steps) over the len cells of the
// remainder array and stores step s's value (0..10) in values[s]. Exact for
// every state in which each cell is below its divisor (cell 0 below 10) and
// every len up to that of 16,953,818 digits.
typedef void (*batch_function)(int32_t *cell, int32_t len, int32_t steps, uint8_t *values);

// Measured on an AMD EPYC (Zen 4), per cell update against the plain
// one-step-per-pass loop's 3.8 ns (bench/sweep_study.cpp, bench/run): the
// integer sweep about 1.7 ns (0.44 times), SSE2 0.07 to 0.09 times, AVX2 0.024
// to 0.034, AVX-512 0.021 to 0.027.
enum sweep_path {
    path_integer,  // skewed integer division, every processor; the reference
    path_sse2,
    path_avx2,     // AVX2 with FMA
    path_avx512,
};

// The batch function of a path; null when this build has no such path.
batch_function path_batch(sweep_path path);

// Whether this build has the path and this processor and system can run it.
bool path_runs_here(sweep_path path);

// The path spigot_digits uses: the widest one that runs here.
sweep_path chosen_path();

// "integer", "sse2", "avx2" or "avx512".
const char *path_name(sweep_path path);

// The batch functions themselves; the vector ones exist only in builds for x86.
void integer_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values);
void sse2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values);
void avx2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values);
void avx512_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values);

}  // namespace buffer
