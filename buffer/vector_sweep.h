// The exact vector sweep of the buffer form, written once for every vector
// width. Included only by the instruction-set sources (sweep_sse2.cpp,
// sweep_avx2.cpp, sweep_avx512.cpp), each compiled with its own flags.
//
// Everything here has internal linkage and uses no library function that is
// inline or a template: such a function, compiled here with AVX-512 enabled,
// could be the copy the linker keeps for the generic code, and that would
// fault on a processor without AVX-512.
//
// Shape of a batch (S steps):
// - Cells 1..L-1 are cut into blocks of B = R*W cells, from cell 1 upward,
//   and the blocks run from the top one down, each all S steps of the batch
//   before the next. The carry buffer hands step s's carry from the bottom of
//   one block to the top of the next lower one. Cells of the top block at
//   L and above are virtual: they hold 0 and receive carry 0, so they stay 0
//   and pass carry 0; they are never loaded or stored.
// - A block lives in R vector registers of W lanes, transposed: lane l of
//   register r holds cell base + l*R + r. A carry thus moves from register r
//   to register r-1 in the same lane, and from register 0 of lane l to
//   register R-1 of lane l-1, the one move across lanes.
// - The cells of a block work skewed, each one step behind the cell above:
//   at tick t the cell at position j = l*R + r works on step t - (B-1-j). A
//   cell's carry in is then what the cell above gave out at the tick before,
//   so the R*W updates of one tick do not wait for each other; each register
//   has its own carry vector and is a chain of updates of its own: R chains
//   in flight. In the first and last B-1 ticks (the ramp ticks) the cells
//   whose step lies outside 0..S-1 are masked: they keep their value.
// - Cell 0 (divisor 1) ends every step in scalar code once the lowest block
//   is done: x = 10*cell0 + carry[s], cell 0 keeps x % 10, the value is x / 10.
// - Blocks whose top real cell lies within the float range use float, the
//   blocks above it double (W/2 lanes). The array stays int32 between
//   batches; a block is converted on load and back on store.
//
// Exactness. With N <= 16,953,818 every value is non-negative and below
// 2^31. In any valid state (every cell i >= 1 holding 0..2i, cell 0 0..9)
// the carry into any cell is at most 19: at cell i, with divisor d = 2i+1 and
// multiplier i+1, x = 10v + (i+1)c <= 39i + 19 and x/d < 19.5. So every
// state the kernels meet, and every random valid state the tests give them,
// keeps these bounds.
//   The quotient: with x = q*d + r, 0 <= r <= 2i, let y = x - i. Then
// y/d = q + (r-i)/d and |r-i|/d <= i/d = 1/2 - 1/(2d): y/d lies at least
// 1/(2d) away from q +- 1/2, so q = round(y/d) to nearest. The kernel forms
// s = y*fl(1/d) + M with M = 1.5*2^p (p = 23 for float, 52 for double): s
// lies in [2^p, 2^(p+1)), where the spacing of the format is 1, so rounding
// s to the format rounds y*fl(1/d) to the nearest integer, and q = s - M
// exactly. This is right whenever |y*fl(1/d) - y/d| < 1/(2d):
// - fused (one rounding, FMA): |fl(1/d) - 1/d| <= u/d with u = 2^-24
//   (float), so the condition holds for |y| < 2^23. y <= 38i + 19, so float
//   is exact for cells i <= 220,752.
// - not fused (SSE2: the product y*fl(1/d) is rounded, then the sum with M
//   rounds it to an integer): fl(y*fl(1/d)) is off y/d by at most
//   |y|/d * (2u + u^2), below 1/(2d) for |y| <= 2^22 - 1, so float is
//   exact for cells i <= 110,375.
// - double: u = 2^-53 and |y| < 2^31, far inside both conditions; every
//   cell at every count.
//   Everything else is sums and products of integers below 2^24 (float) or
//   2^53 (double), exact with or without FMA: the kernel keeps u = v - i per
//   cell, y = 10u + ((i+1)c + 9i), and the new u = y - q*d (= x - q*d - i).
//   The carry buffer is float for double blocks too: carries are integers
//   of 0..19.
//   The flags of the instruction-set sources include -ffp-contract=off, so
//   the compiler fuses nothing on its own: every rounding counted above is
//   the one written in the code.
#pragma once

#include <stdint.h>

#include "sweep_paths.h"

namespace buffer {
namespace {

typedef float f32x4 __attribute__((vector_size(16)));
typedef float f32x8 __attribute__((vector_size(32)));
typedef float f32x16 __attribute__((vector_size(64)));
typedef double f64x2 __attribute__((vector_size(16)));
typedef double f64x4 __attribute__((vector_size(32)));
typedef double f64x8 __attribute__((vector_size(64)));
typedef int32_t i32x4 __attribute__((vector_size(16)));
typedef int32_t i32x8 __attribute__((vector_size(32)));
typedef int32_t i32x16 __attribute__((vector_size(64)));
typedef int64_t i64x2 __attribute__((vector_size(16)));
typedef int64_t i64x4 __attribute__((vector_size(32)));
typedef int64_t i64x8 __attribute__((vector_size(64)));

// The carry vector moved down one lane: lane l takes lane l+1 of a, the top
// lane takes top. (A template, so that only the widths a source uses are
// compiled there.)
template <class V, class T>
V shift_down(V a, T top)
{
    constexpr int W = sizeof(V) / sizeof(T);
    V b = {top};
    if constexpr (W == 2)
        return __builtin_shufflevector(a, b, 1, 2);
    else if constexpr (W == 4)
        return __builtin_shufflevector(a, b, 1, 2, 3, 4);
    else if constexpr (W == 8)
        return __builtin_shufflevector(a, b, 1, 2, 3, 4, 5, 6, 7, 8);
    else
        return __builtin_shufflevector(a, b, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
}

// The last cell that float blocks may hold (see the exactness argument).
constexpr int32_t last_float_cell_fused = 220752;
constexpr int32_t last_float_cell_unfused = 110375;

// The round-to-integer constants 1.5*2^23 and 1.5*2^52.
constexpr float round_float = 12582912.0f;
constexpr double round_double = 6755399441055744.0;

// Entries past the batch in the carry buffer, zero: the top lane reads the
// carry of step t+1 after every tick, past the batch in its last B-1 ticks.
constexpr int carry_padding = 256;

struct ramp_tick {
    static constexpr bool masked = true;
};
struct steady_tick {
    static constexpr bool masked = false;
};

// Runs the steps 0..steps-1 of the batch over the block of cells
// base..base+B-1. carry[s] holds step s's carry into the block's top cell on
// entry and step s's carry out of its bottom cell on return.
//
// Set gives the element type T, the vector types V (W lanes of T) and I (W
// integers as wide as T), R, the round-to-integer constant and
// mul_add(a, b, c), a*b + c, fused or not.
template <class Set>
void run_block(int32_t *cell, int32_t len, int32_t base, int32_t steps, float *carry)
{
    typedef typename Set::T T;
    typedef typename Set::V V;
    typedef typename Set::I I;
    constexpr int W = Set::W;
    constexpr int R = Set::R;
    constexpr int B = W * R;
    static_assert(B <= carry_padding, "the carry buffer's padding covers the ramp");

    // Per register the constants of its cells, read from L1 in the loop:
    // the multiplier, 9i, the divisor negated, fl(1/divisor), and the step
    // each cell works on at tick 0.
    V mul[R], nine_i[R], neg_d[R], inv[R], first_step[R];
    V u[R];  // v - i, v the cell's value
    V c[R];  // the carry into the register's cells at the next tick
    for (int r = 0; r < R; r++) {
        // The lanes are written as plain arrays, then copied whole.
        T lane[5][W];
        for (int l = 0; l < W; l++) {
            int32_t j = l * R + r;
            int32_t i = base + j;
            lane[0][l] = static_cast<T>(i + 1);
            lane[1][l] = static_cast<T>(9 * i);
            lane[2][l] = -static_cast<T>(2 * i + 1);
            lane[3][l] = static_cast<T>(j - (B - 1));
            lane[4][l] = static_cast<T>((i < len ? cell[i] : 0) - i);
        }
        __builtin_memcpy(&mul[r], lane[0], sizeof(V));
        __builtin_memcpy(&nine_i[r], lane[1], sizeof(V));
        __builtin_memcpy(&neg_d[r], lane[2], sizeof(V));
        __builtin_memcpy(&first_step[r], lane[3], sizeof(V));
        __builtin_memcpy(&u[r], lane[4], sizeof(V));
        c[r] = V{};
        inv[r] = (V{} + static_cast<T>(1)) / -neg_d[r];  // correctly rounded
    }
    const V ten = V{} + static_cast<T>(10);
    const V round = V{} + Set::round;

    auto tick = [&](int t, auto kind) {
        V q0;
#pragma GCC unroll 16
        for (int r = 0; r < R; r++) {
            // 10u first joins y in the last step: the chain from one tick's
            // u to the next's is then y, s, q, u (15 cycles with FMA), and
            // so is the one through the carry.
            V y = Set::mul_add(u[r], ten, Set::mul_add(mul[r], c[r], nine_i[r]));
            V q = Set::mul_add(y, inv[r], round) - round;
            V next = Set::mul_add(q, neg_d[r], y);
            if constexpr (decltype(kind)::masked) {
                V step = first_step[r] + static_cast<T>(t);
                I on = (I)(step >= 0) & (I)(step < static_cast<T>(steps));
                next = (V)(((I)next & on) | ((I)u[r] & ~on));
            }
            u[r] = next;
            if (r == 0)
                q0 = q;
            else
                c[r - 1] = q;
        }
        // Register 0 of lane 0 has ended step t-(B-1) for this block.
        if (t >= B - 1)
            carry[t - (B - 1)] = static_cast<float>(q0[0]);
        c[R - 1] = shift_down(q0, static_cast<T>(carry[t + 1]));
    };

    // Before the first tick only the top lane of register R-1 needs a carry.
    c[R - 1] = shift_down(V{}, static_cast<T>(carry[0]));
    const int ticks = steps + B - 1;
    int t = 0;
    for (; t < B - 1; t++)
        tick(t, ramp_tick{});
    for (; t < steps; t++)
        tick(t, steady_tick{});
    for (; t < ticks; t++)
        tick(t, ramp_tick{});

    for (int r = 0; r < R; r++) {
        T lane[W];
        __builtin_memcpy(lane, &u[r], sizeof(V));
        for (int l = 0; l < W; l++) {
            int32_t i = base + l * R + r;
            if (i < len)
                cell[i] = static_cast<int32_t>(lane[l]) + i;
        }
    }
}

// One batch over the whole array: the blocks from the top down, then cell 0.
template <class FloatSet, class DoubleSet>
void vector_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values)
{
    // carry[s]: the carry of step s into the block about to run; 0 for the
    // top block, and 0 past the batch.
    float carry[max_batch_steps + carry_padding];
    for (int s = 0; s < steps + carry_padding; s++)
        carry[s] = 0;

    if (len > 1) {
        constexpr int32_t float_block = FloatSet::W * FloatSet::R;
        constexpr int32_t double_block = DoubleSet::W * DoubleSet::R;
        constexpr int32_t last_float_cell = FloatSet::last_float_cell;
        int32_t float_end = len;  // cells 1..float_end-1 are in float blocks
        if (len - 1 > last_float_cell) {
            float_end = 1 + last_float_cell / float_block * float_block;
            int32_t base = float_end + (len - 1 - float_end) / double_block * double_block;
            for (; base >= float_end; base -= double_block)
                run_block<DoubleSet>(cell, len, base, steps, carry);
        }
        int32_t base = 1 + (float_end - 2) / float_block * float_block;
        for (; base >= 1; base -= float_block)
            run_block<FloatSet>(cell, len, base, steps, carry);
    }

    int32_t units = len > 0 ? cell[0] : 0;
    for (int s = 0; s < steps; s++) {
        int32_t x = 10 * units + static_cast<int32_t>(carry[s]);
        units = x % 10;
        values[s] = static_cast<uint8_t>(x / 10);
    }
    if (len > 0)
        cell[0] = units;
}

}  // namespace

}  // namespace buffer
