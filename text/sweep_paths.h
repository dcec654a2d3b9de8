// The paths that run a batch of spigot steps over the remainder array, and
// the choice among them: the integer sweep, which runs everywhere, and the
// exact vector sweeps of the instruction sets this build compiles (SSE2, AVX2
// with FMA and AVX-512 on x86, Advanced SIMD on ARM64). Every path leaves the
// same array and the same step values; pidigits takes the chosen path, the
// tests call each one through the table.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace text {

// A batch runs at most this many steps, the last one of a run fewer.
constexpr int32_t max_batch_steps = 4096;

// How far a running batch has come: after each block (vector paths) or each
// sweep (integer path) the batch calls report(context, done), done the
// fraction of the batch's work finished (0 < done <= 1, reaching 1 with the
// last report). A null batch_progress pointer: no reports.
struct batch_progress {
    void (*report)(void *context, double done);
    void *context;
};

// The carry buffer a batch works in: batch_carry_entries floats, allocated
// by the routine beside the remainder array (never on the stack), so that
// its failure is the routine's out-of-memory path. It holds the carries
// between the blocks and the constants of the block running. Its contents
// between batches do not matter: each batch sets every entry it reads.
constexpr int32_t batch_carry_entries = max_batch_steps + 256 + 2048;

// Runs steps consecutive steps (1..max_batch_steps) over the len cells
// (cell i has the multiplier i+1 and the divisor 2i+1). The value of step s
// (0..10) goes to values[s]; with len 0 there is no units cell, and nothing
// is done. The array must be in a state a run can
// reach, or at least a valid one: every cell i >= 1 below 2i+1, cell 0 below
// 10, and len at most the length for the largest digit count.
using batch_function = void (*)(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                                    const batch_progress *progress);

// How a block finds its quotient q = floor(x/d); the proof of each stands
// beside the kernel (vector_sweep.h and the traits in the per-set sources).
enum class quotient_rule : uint8_t {
    // y = x + 1/2, q = floor(fl(y * fl(1/d))): a plain product and a floor
    // (SSE2 truncates, which is the floor of values that are not negative).
    floor_half,
    // y = x + 1/2, q = fma(y, fl(1/d), 2^23) rounded towards minus infinity,
    // less 2^23: the floor inside the multiply-add (AVX-512 float blocks).
    floor_half_down_fused,
    // y = x - i, q = fma(y, fl(1/d), M) - M with M = 1.5*2^23 (float) or
    // 1.5*2^52 (double): the sum rounded to nearest is the quotient.
    nearest_fused,
};

// The constants a vector kernel's proof rests on, exported by its per-set
// source from the very traits the kernel template uses.
struct vector_kernel {
    quotient_rule float_rule;   // the rule of the float blocks
    quotient_rule double_rule;  // the rule of the double blocks
    int32_t last_float_cell;    // the highest cell a float block may hold
    int32_t float_block;        // cells per float block
    int32_t double_block;       // cells per double block
};

// One row per path: the vector rows of the sets this build compiles, widest
// first, then the integer sweep (kernel null, runs everywhere).
struct sweep_path {
    const char *name;             // "avx512", "avx2", "sse2", "neon" or "integer"
    batch_function batch;
    bool (*runs_here)();          // this processor and system can run it
    const vector_kernel *kernel;  // null for the integer sweep
};

// The table.
std::span<const sweep_path> sweep_paths();

// The first row that runs here, chosen once.
const sweep_path &chosen_path();

// The row of that name, or null if this build lacks it.
const sweep_path *find_path(std::string_view name);

// The batch functions and the kernels' constants; the vector ones exist only
// in builds that compile their set, each in its own source compiled for it.
void integer_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                   const batch_progress *progress);
void sse2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                const batch_progress *progress);
void avx2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                const batch_progress *progress);
void avx512_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                  const batch_progress *progress);
void neon_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                const batch_progress *progress);
extern const vector_kernel sse2_kernel;
extern const vector_kernel avx2_kernel;
extern const vector_kernel avx512_kernel;
extern const vector_kernel neon_kernel;

}  // namespace text
