// The paths that run a batch of spigot steps over the remainder array, and
// the choice among them: the integer sweep, which runs everywhere, and the
// exact vector sweeps of the instruction sets this build compiles. Every
// path leaves the same array and the same step values.
// The buffer and text forms keep cell i at array index i.             // [form]
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace buffer {

// The largest digit count the programs take: the largest for which every
// value of the cell arithmetic fits in signed 32 bits. No value exceeds
// 38*L - 20 for L = 10*N/3 cells, which is 2,147,483,568 here and would pass
// 2^31 - 1 at the next count. The macro spells it out in the --help
// texts' literals.
#define PI_BUFFER_MAX_DIGIT_COUNT 16953818  // [form]
constexpr int32_t max_digit_count = PI_BUFFER_MAX_DIGIT_COUNT;  // [form]

// A batch runs at most this many steps, the last one of a run fewer; its
// step values fit in bytes (0..10). Every block of a batch sets its
// constants and runs a ramp of about as many ticks as it has cells, once per
// batch: long batches keep that small beside the steady ticks, and a batch
// over the array of a million digits still takes only seconds.
constexpr int32_t max_batch_steps = 16384;

// How far a running batch has come: after each block (vector paths) or each
// sweep (integer path) the batch calls report(context, done), done the
// fraction of the batch's work finished (0 < done <= 1, reaching 1 with the
// last report). A null batch_progress pointer: no reports.
struct batch_progress {
    void (*report)(void *context, double done);
    void *context;
};

// Tells an observer of the steps (observer(context, steps_done, batch_end))
// the part of a running batch that the batch reports, as steps: those done
// before it and its share of its own. A share that reaches the batch's end
// is left to the report after the batch.
struct batch_part {
    void (*observer)(void *context, double steps_done, bool batch_end);
    void *context;
    int32_t before;  // steps done before the batch
    int32_t steps;   // the batch's steps

    static void report(void *context, double done)
    {
        const auto *part = static_cast<const batch_part *>(context);
        const double steps_done = part->before + done * part->steps;
        if (steps_done < part->before + part->steps)
            part->observer(part->context, steps_done, false);
    }
};

// The carry buffer a batch works in: batch_carry_entries floats, allocated
// by the routine beside the remainder array (never on the stack), so that
// its failure is the routine's out-of-memory path. It holds the carries
// between the blocks and the constants and state of the block running. Its
// contents between batches do not matter: each batch sets every entry it
// reads. Past the batch's entries the buffer has batch_carry_padding zero
// entries, at least the lag of any block's ramp, then batch_constants_room
// entries of room for the constants and state.
constexpr int32_t batch_carry_padding = 256;
constexpr int32_t batch_constants_room = 2048;
constexpr int32_t batch_carry_entries = max_batch_steps + batch_carry_padding + batch_constants_room;

// Runs steps (1..max_batch_steps) consecutive steps over the len cells (cell
// i has the multiplier i+1 and the divisor 2i+1; cell 0 is the units cell)
// and stores step s's value (0..10) in values[s]. Exact for every valid
// state (each cell i >= 1 below 2i+1, the units cell below 10) and every len
// up to that of the largest digit count. With len 0 (no units cell) every
// step's value is 0.
using batch_function = void (*)(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                                const batch_progress *progress);

// How a vector block finds its quotient q = floor(x/d) (vector_sweep.h
// gives each rule's proof and range); each set's traits name theirs.
enum class quotient_rule : uint8_t {
    nearest_unfused,        // round(fl((x - i) * fl(1/d))): the product rounded, then the sum with 1.5*2^p
    nearest_fused,          // (x - i)*fl(1/d) + 1.5*2^p in one fused multiply-add rounded to nearest
    floor_half,             // floor(fl((x + 1/2) * fl(1/d))): two roundings
    floor_half_down_fused,  // (x + 1/2)*fl(1/d) + 2^23 in one fused multiply-add rounded down
    multiply_high,          // floor(x*M / 2^(32+b)) in 32-bit lanes, by int32_quotient
};

// The kinds of vector block, by the type of their lanes. A kernel's blocks
// cover the cells from 1 up in ranges, one per kind it uses, in this order.
enum class block_kind : uint8_t {
    float_lanes,
    double_lanes,
    int32_lanes,
};

// Operations of a block's steady tick, by class: what the update of one
// vector's cells issues (per_vector) and what the tick issues once besides
// (per_tick: the carries into and out of the block, the move across lanes).
struct tick_work {
    struct ops {
        int8_t multiply;  // FMA, floating or integer multiply, multiply-add
        int8_t add;       // floating or integer add, subtract, logic, shift, round
        int8_t shuffle;   // shuffle, permute, broadcast from a register, convert
        int8_t load;      // reads of memory
        int8_t store;     // writes to memory
    };
    ops per_vector, per_tick;
};

// The cells one kind of block holds: from first_cell, the cell above the
// range below (cell 1 for the first) where the array reaches past that
// range, through last_cell.
struct block_range {
    block_kind kind;
    quotient_rule rule;  // the rule of these blocks
    int32_t lanes;       // lanes per vector
    int32_t registers;   // block registers per block
    int32_t block;       // cells per block: lanes * registers
    int32_t first_cell;  // the lowest cell these blocks hold, where the array reaches past the range below
    int32_t last_cell;   // the highest cell these blocks may hold; INT32_MAX: every cell
    int32_t reach;       // the highest cell the rule gets right, at or above last_cell; INT32_MAX: every cell
    // The fewest operations a steady tick of these blocks needs, and what
    // their compiled tick may issue beyond that (vector_sweep.h gives both
    // and the reasons): the tick issues at most least + allowance of each
    // class, at registers = block / lanes vectors per tick.
    tick_work least, allowance;
};

// The constants of the int32 blocks' rule multiply_high at the cell of
// divisor d (vector_sweep.h gives the proof): q = floor(x*multiplier /
// 2^(32+shift)), shift = floor(log2 d), multiplier = ceil(2^(32+shift)/d).
// The kernels make their lanes' constants with it, and the proof check reads
// them from it.
struct int32_quotient_constants {
    uint32_t multiplier;
    int32_t shift;
};
int32_quotient_constants int32_quotient(int32_t d);

// The kinds of block every kernel uses: float blocks, then double or int32
// blocks.
constexpr int max_block_kinds = 2;

// The constants a vector kernel's proof rests on, made by vector_sweep.h
// from the traits its kernel runs with (kernel_constants).
struct vector_kernel {
    block_range ranges[max_block_kinds];  // float blocks, then double or int32 blocks, from the bottom up
    // The float blocks' quotient q[k] of y[k] at cell i[k], k < n, as their
    // ticks find it (y = x + o, the offset of the float rule).
    void (*float_quotients)(const float *y, const int32_t *i, int32_t n, float *q);
};

// One row of the path table: made whole by the source of its path (the
// per-set sources through PI_SWEEP_PATH, integer_sweep.cpp).
struct sweep_path {
    const char *name;             // the set's name in lower case ("avx512", "neon" ...) or "integer"
    batch_function batch;
    bool (*runs_here)();          // this processor and system can run it
    const vector_kernel *kernel;  // null for the integer sweep
};

// The table: one row per set this build compiles, in the build's order of
// sets (widest first), then the integer sweep.
std::span<const sweep_path> sweep_paths();

// The path the routine uses: the first row that runs here, chosen once.
const sweep_path &chosen_path();

// The row of that name, or null if this build lacks the path.
const sweep_path *find_path(std::string_view name);

// The integer sweep's batch: every processor, and the reference the vector
// paths are tested against.
void integer_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                   const batch_progress *progress);

}  // namespace buffer
