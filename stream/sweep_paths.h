// The paths that run a batch of spigot steps over the remainder array (cell
// i at array index len-1-i: the top term first), and the choice among them:
// the integer sweep everywhere, the vector sweeps where the processor has the
// instruction set. Every path leaves the same array and the same values.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace stream {

// A batch runs at most this many steps, the last one of a run fewer; its
// step values fit in bytes (0..10).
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

// Runs steps (0..max_batch_steps) steps over cell[0..len-1] and leaves the
// value of step s in values[s]. The cells must hold a valid state: each cell
// below its divisor, the last (the units cell) below 10.
using batch_function = void (*)(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                                    const batch_progress *progress);

// How a vector block finds its quotient q = floor(x/d); vector_sweep.h gives
// each rule's proof and range.
enum class quotient_rule : uint8_t {
    floor_half,             // floor(fl((x + 1/2) * fl(1/d))): two roundings
    floor_half_down_fused,  // (x + 1/2)*fl(1/d) + 2^23 in one fused multiply-add rounded down
    nearest_fused,          // (x - i)*fl(1/d) + 1.5*2^23 in one fused multiply-add rounded to nearest
};

// The constants a vector kernel's proof rests on, exported by its per-set
// source from the traits its kernel is instantiated with.
struct vector_kernel {
    quotient_rule float_rule;    // the rule of the float blocks
    quotient_rule double_rule;   // the rule of the double blocks
    int32_t last_float_cell;     // the highest cell a float block may hold
    int32_t float_block;         // cells per float block
    int32_t double_block;        // cells per double block
};

// One row per path this build has: the vector rows widest first, the
// integer sweep last.
struct sweep_path {
    const char *name;             // "avx512", "avx2", "sse2", "neon" or "integer"
    batch_function batch;
    bool (*runs_here)();          // this processor and system can run it
    const vector_kernel *kernel;  // null for the integer sweep
};

// The table.
std::span<const sweep_path> sweep_paths();

// The path the generator uses: the first row that runs here, chosen once.
const sweep_path &chosen_path();

// The row of that name, or null if this build lacks the path.
const sweep_path *find_path(std::string_view name);

// The batch functions: the integer sweep (every processor, the reference the
// vector paths are tested against) and one per instruction set, present only
// in builds that compile that set.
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

// The constants of each vector kernel, from its own traits.
extern const vector_kernel sse2_kernel;
extern const vector_kernel avx2_kernel;
extern const vector_kernel avx512_kernel;
extern const vector_kernel neon_kernel;

}  // namespace stream
