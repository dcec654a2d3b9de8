// The paths that run a batch of spigot steps over the remainder array (cell
// k holds term L-k, the top term first), and the choice among them: the
// integer sweep everywhere, the vector sweeps where the processor has the
// instruction set. Every path leaves the same array and the same values.
#pragma once

#include <cstdint>

namespace stream {

// A batch runs at most this many steps, the last one of a run fewer; its
// step values fit in bytes (0..10).
constexpr int32_t max_batch_steps = 4096;

// Runs steps (0..max_batch_steps) steps over cell[0..len-1] and leaves the
// value of step s in values[s]. The cells must hold a valid state: each cell
// below its divisor, the last (term 1) below 10.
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

// Whether this build has the path and this processor and system can run it;
// the integer sweep always can.
bool path_runs_here(sweep_path path);

// The path the generator uses: the widest one that runs here, chosen once.
sweep_path chosen_path();

// "integer", "sse2", "avx2" or "avx512".
const char *path_name(sweep_path path);

// The batch functions themselves; the vector ones exist only in builds for
// x86, one source each.
void integer_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values);
void sse2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values);
void avx2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values);
void avx512_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values);

}  // namespace stream
