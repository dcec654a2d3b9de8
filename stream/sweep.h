// The batch of the stream form: a run of consecutive spigot steps over the
// remainder array (cell k holds term L-k, the top term first), giving the
// value of each step. Several paths run it - the integer sweep everywhere,
// vector sweeps where the processor has the instruction set - and every path
// leaves the same array and the same values.
#pragma once

#include <cstdint>

// A batch runs at most this many steps; its step values fit in bytes (0..10).
constexpr int32_t max_batch_steps = 4096;

enum class sweep_path { integer, sse2, avx2, avx512 };

// Runs steps (0..max_batch_steps) steps over cells[0..len-1] and leaves the
// value of step s in values[s]. The cells must hold a valid state: each cell
// below its divisor, the last (term 1) below 10.
using batch_function = void (*)(int32_t *cells, int32_t len, int32_t steps, uint8_t *values);

// Whether this build has the path and this processor can run it; the
// integer sweep always can.
bool can_run(sweep_path path);

// The path's batch; only for a path that can_run.
batch_function batch_of(sweep_path path);

// The fastest path this processor can run, chosen once.
batch_function chosen_batch();

const char *path_name(sweep_path path);

// The vector paths, one source each, compiled only for x86 processors.
void sweep_batch_sse2(int32_t *cells, int32_t len, int32_t steps, uint8_t *values);
void sweep_batch_avx2(int32_t *cells, int32_t len, int32_t steps, uint8_t *values);
void sweep_batch_avx512(int32_t *cells, int32_t len, int32_t steps, uint8_t *values);
