// The exact vector sweep, written once for any vector width. Included only by
// the sources of the instruction sets (sweep_sse2.cpp, sweep_avx2.cpp,
// sweep_avx512.cpp), each of which describes its vectors in two small traits
// structs, one for float blocks and one for double blocks:
//
//   elem, vec          the lane type and the vector of `lanes` of them
//   ivec               integers of the lane's size, `lanes` of them (masks)
//   registers, vectors a block register is `vectors` vectors side by side:
//                      that many chains of updates that do not wait for one
//                      another
//   mul_add(a, b, c)   a*b + c; fused or not, as the set has it
//   floor(a)           rounded towards minus infinity
//   shift_down(lo, hi) (optional) lanes 1.. of lo down one lane, lane 0 of hi
//                      into the top lane
//   quotient(x, r)     (optional) floor(x*r) by a rule of the set's own, in
//                      place of floor(fl(x*r)); see its proof beside it
//   last_float_cell    (float only) the highest cell whose quotients are exact
//
// Everything here and in those sources lives in an unnamed namespace and uses
// no inline function of the standard library: such a function compiled for
// AVX-512 could be the copy the linker keeps for every other caller too.
//
// The sweep. A batch runs `steps` consecutive steps. Cells 1..len-1 are cut
// into blocks of consecutive cells from cell 1 upward; the blocks are run from
// the top one down, each through all steps of the batch, and pass the carry of
// each step to the block below in the carry buffer. Cell 0 then ends each
// step, one step after the other, in plain integers.
//
// A block register is `vectors` vectors side by side, lanes*vectors lanes in
// all (L below), numbered upward from lane 0 of the first vector. The lanes
// hold the cells transposed: lane l of register r holds cell
// base + l*registers + r, so a carry moves from register r to r-1 in its
// lane, and from register 0 of lane l to the top register of lane l-1. A tick
// updates every register once, top register first; at tick t lane l works on
// step t-(L-1-l), L the block's lanes, so the lane with the higher cells is
// ahead and the carry out of lane l+1 is the one lane l needs at the next
// tick: one shift down by one lane per tick. The skew is per lane, not per
// cell: the registers of a lane work on the same step, each taking its carry
// from the register above within the tick, so the chains of updates in flight
// come from the vectors of a register, which do not wait for one another; on
// an AMD EPYC (Zen 4) this shape runs as fast as a per-cell skew (AVX-512
// about 0.021 times the plain loop, see sweep_avx512.cpp). The top lane takes
// the carry of the block above for its next step from the carry buffer; the
// carry out of lane 0 is the carry into the block below for step t-(L-1) and
// goes back into the buffer at that step, whose entry this block has already
// read. In the first and last L-1 ticks (the ramp ticks) the lanes whose step
// lies outside the batch are masked: they compute on valid values but keep
// what they had. The top block reaches above cell len-1 into cells of value
// 0 that receive carry 0: they stay 0, pass carry 0 and are never loaded or
// stored.
//
// Cells hold w = v + 1/2 while a block runs; they are int32 in the array.
// Float blocks run while the block's top cell is at most last_float_cell,
// double blocks above. The argument below gives cell 107,545; AVX-512 takes
// the floor inside its multiply-add and reaches 215,092 (see its source).
//
// Why every quotient is exact. With at most the largest digit count every
// cell i >= 1 holds 0 <= v < d = 2i+1, the carry c into it is at most 19 (by
// induction from the top: x <= 10*2i + 19*(i+1) and x/d < 19.5), and so
// x = 10v + (i+1)c <= 39i + 19. These bounds hold for every valid state (each
// cell below its divisor, cell 0 below 10), and so do the ones below.
// - Each tick forms x' = x + 1/2 = (10w - 9/2) + (i+1)c. Every operand, product
//   and sum here is an integer or half-integer below 2^23 (float blocks, where
//   i <= 107,545) or 2^52 (double blocks), so each is exact whether or not the
//   set fuses the multiply and the add.
// - The quotient is floor(fl(x' * fl(1/d))). Its two roundings put the product
//   within a relative 2u + u^2 of x'/d (u = 2^-24 for float, 2^-53 for double),
//   so within x'(2u + u^2)/d of it. x'/d = (2x+1)/(2d) has an odd numerator, so
//   it lies at least 1/(2d) from every integer, and the floor of anything
//   closer to it than that is floor(x'/d) = floor(x/d). x'(2u + u^2) < 1/2
//   holds for x' <= 2^22 - 1 in float: 39*107,545 + 19.5 = 4,194,274.5 is
//   below, while cell 107,546 reaches 4,194,313.5. In double it holds for
//   x' < 2^51 - 1, far above 39*2^26 + 19.5.
// - The new w = x' - q*d: q*d <= x' is an integer below the same bound, the
//   difference a half-integer, both exact, fused or not.
// - Masked lanes and the cells above len-1 compute on valid values too, so
//   every value stays within these bounds and every conversion in range.
#pragma once

#include <cstdint>

#include "sweep_paths.h"

namespace text {
namespace {

// Entries of the carry buffer past the batch's last step: the top lane reads
// this far ahead; they hold carry 0. At least the most lanes of any block.
constexpr int32_t carry_padding = 64;

template <int... I>
struct index_list {};
template <int N, int... I>
struct make_index_list : make_index_list<N - 1, N - 1, I...> {};
template <int... I>
struct make_index_list<0, I...> {
    typedef index_list<I...> type;
};

// Lanes 1.. of low moved down one lane, lane 0 of high into the top lane.
template <class vec, int... I>
__attribute__((always_inline)) inline vec shift_down(vec low, vec high, index_list<I...>)
{
    return __builtin_shufflevector(low, high, (I + 1)...);
}

// The traits' own shift where they have one (a set whose shuffles the
// compiler would not find by itself), a vector shuffle otherwise.
template <class V>
__attribute__((always_inline)) inline typename V::vec shift_down(typename V::vec low, typename V::vec high)
{
    if constexpr (requires { V::shift_down(low, high); })
        return V::shift_down(low, high);
    else
        return shift_down(low, high, typename make_index_list<V::lanes>::type());
}

// The quotient floor(x'/d) from x' and r = fl(1/d): the traits' own rule
// where they have one, floor(fl(x' * r)) otherwise.
template <class V>
__attribute__((always_inline)) inline typename V::vec quotient(typename V::vec x, typename V::vec r)
{
    if constexpr (requires { V::quotient(x, r); })
        return V::quotient(x, r);
    else
        return V::floor(x * r);
}

// The lanes of yes where mask is set, the others of no.
template <class V>
__attribute__((always_inline)) inline typename V::vec blend(typename V::ivec mask, typename V::vec yes,
                                                            typename V::vec no)
{
    typedef typename V::ivec ivec;
    typedef typename V::vec vec;
    return (vec)(((ivec)yes & mask) | ((ivec)no & ~mask));
}

// Multiplier, fl(1/divisor) and minus the divisor of the cells of one vector.
template <class V>
struct cell_constants {
    typename V::vec multiplier, reciprocal, minus_divisor;
};

// One tick of a block: w[r][k] holds the cells, c[k] the carries into the top
// register. Returns the carry out of lane 0 and shifts the carries down one
// lane, carry_above into the top lane. With masked, only the lanes set in
// mask[k] keep their new values.
template <class V, bool masked>
__attribute__((always_inline)) inline typename V::elem
tick(typename V::vec (&w)[V::registers][V::vectors], typename V::vec (&c)[V::vectors],
     const cell_constants<V> (&table)[V::registers][V::vectors], const typename V::ivec *mask,
     typename V::elem carry_above)
{
    typedef typename V::vec vec;
    typedef typename V::elem elem;
    const vec ten = vec{} + static_cast<elem>(10);
    const vec minus_nine_halves = vec{} - static_cast<elem>(4.5);
#pragma GCC unroll 16
    for (int r = V::registers - 1; r >= 0; r--) {
#pragma GCC unroll 16
        for (int k = 0; k < V::vectors; k++) {
            const cell_constants<V> &cell = table[r][k];
            const vec x = V::mul_add(c[k], cell.multiplier, V::mul_add(w[r][k], ten, minus_nine_halves));
            const vec q = quotient<V>(x, cell.reciprocal);
            const vec rest = V::mul_add(q, cell.minus_divisor, x);
            if constexpr (masked)
                w[r][k] = blend<V>(mask[k], rest, w[r][k]);
            else
                w[r][k] = rest;
            c[k] = q;
        }
    }
    const elem out = c[0][0];
#pragma GCC unroll 16
    for (int k = 0; k + 1 < V::vectors; k++)
        c[k] = shift_down<V>(c[k], c[k + 1]);
    c[V::vectors - 1] = shift_down<V>(c[V::vectors - 1], vec{} + carry_above);
    return out;
}

// Runs the block of cells from base up through all steps of the batch,
// taking each step's carry from the block above from carry[] and leaving
// there its carry into the block below.
template <class V>
void run_block(int32_t *cell, int32_t len, int32_t base, int32_t steps, float *carry)
{
    typedef typename V::vec vec;
    typedef typename V::ivec ivec;
    typedef typename V::elem elem;
    constexpr int R = V::registers, K = V::vectors, W = V::lanes, lanes = W * K;

    cell_constants<V> table[R][K];
    vec w[R][K];
    ivec lane_index[K];
    for (int k = 0; k < K; k++)
        for (int j = 0; j < W; j++)
            lane_index[k][j] = k * W + j;
    for (int r = 0; r < R; r++) {
        for (int k = 0; k < K; k++) {
            vec multiplier = {}, divisor = {}, value = {};
            for (int j = 0; j < W; j++) {
                const int32_t i = base + (k * W + j) * R + r;
                multiplier[j] = static_cast<elem>(i + 1);
                divisor[j] = static_cast<elem>(2 * i + 1);
                value[j] = static_cast<elem>(i < len ? cell[i] : 0);
            }
            table[r][k].multiplier = multiplier;
            table[r][k].reciprocal = (vec{} + static_cast<elem>(1)) / divisor;  // correctly rounded
            table[r][k].minus_divisor = -divisor;
            w[r][k] = value + static_cast<elem>(0.5);
        }
    }

    // Lanes whose step t-(lanes-1-l) lies within the batch.
    auto ramp_mask = [&](int32_t t, ivec *mask) {
        for (int k = 0; k < K; k++)
            mask[k] = (lane_index[k] >= ivec{} + (lanes - 1 - t)) & (lane_index[k] <= ivec{} + (steps + lanes - 2 - t));
    };

    vec c[K] = {};
    c[K - 1] = shift_down<V>(c[K - 1], vec{} + static_cast<elem>(carry[0]));
    int32_t t = 0;
    for (; t < lanes - 1; t++) {  // no step has reached lane 0 yet
        ivec mask[K];
        ramp_mask(t, mask);
        tick<V, true>(w, c, table, mask, static_cast<elem>(carry[t + 1]));
    }
    for (; t < steps; t++)  // every lane within the batch
        carry[t - (lanes - 1)] = static_cast<float>(tick<V, false>(w, c, table, nullptr, static_cast<elem>(carry[t + 1])));
    for (; t <= steps + lanes - 2; t++) {  // the top lanes done
        ivec mask[K];
        ramp_mask(t, mask);
        carry[t - (lanes - 1)] = static_cast<float>(tick<V, true>(w, c, table, mask, static_cast<elem>(carry[t + 1])));
    }

    for (int r = 0; r < R; r++)
        for (int k = 0; k < K; k++)
            for (int j = 0; j < W; j++) {
                const int32_t i = base + (k * W + j) * R + r;
                if (i < len)
                    cell[i] = static_cast<int32_t>(w[r][k][j] - static_cast<elem>(0.5));
            }
}

// A batch of steps (1..max_batch_steps) over the len cells (len >= 1): float
// blocks F from cell 1 while their top cell is exact in float, double blocks
// D above, cell 0 last.
// Cells per block.
template <class V>
constexpr int32_t block = V::lanes * V::registers * V::vectors;

// The kernel's constants, for the path table, from the traits the batch uses.
template <class F, class D>
constexpr vector_kernel kernel_constants()
{
    return {F::rule, D::rule, F::last_float_cell, block<F>, block<D>};
}

template <class F, class D>
void vector_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values)
{
    constexpr int32_t float_block = block<F>;
    constexpr int32_t double_block = block<D>;
    static_assert(F::vectors * F::lanes <= carry_padding && D::vectors * D::lanes <= carry_padding);

    // The carry of each step into the top block is 0, and so is every entry
    // past the last step.
    float carry[max_batch_steps + carry_padding];
    for (int32_t s = 0; s < steps + carry_padding; s++)
        carry[s] = 0;

    const int32_t top = len - 1;  // the highest cell
    int32_t float_blocks = F::last_float_cell / float_block;
    if (float_blocks > (top + float_block - 1) / float_block)
        float_blocks = (top + float_block - 1) / float_block;
    const int32_t float_top = float_blocks * float_block;  // the float blocks' highest cell
    if (top > float_top) {
        const int32_t double_blocks = (top - float_top + double_block - 1) / double_block;
        for (int32_t b = double_blocks - 1; b >= 0; b--)
            run_block<D>(cell, len, float_top + 1 + b * double_block, steps, carry);
    }
    for (int32_t b = float_blocks - 1; b >= 0; b--)
        run_block<F>(cell, len, 1 + b * float_block, steps, carry);

    int32_t units = cell[0];
    for (int32_t s = 0; s < steps; s++) {
        const int32_t x = 10 * units + static_cast<int32_t>(carry[s]);
        units = x % 10;
        values[s] = static_cast<uint8_t>(x / 10);
    }
    cell[0] = units;
}

}  // namespace
}  // namespace text
