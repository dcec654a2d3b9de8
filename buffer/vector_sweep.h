// The exact vector sweep, written once for every vector width. Included only
// by the per-set sources (sweep_<set>.cpp), each compiled with its set's
// flags and giving the traits of its float and double blocks.
//
// Everything here has internal linkage and uses no library function that is
// inline or a template: such a function, compiled here with AVX-512 enabled,
// could be the copy the linker keeps for the generic code, and that would
// fault on a processor without AVX-512.
//
// Letters: i the cell's index from the units cell 0 (multiplier i+1, divisor
// d = 2i+1); v its value, 0 <= v < d; c the carry into it, 0..19;
// x = 10v + (i+1)c; q = floor(x/d), the carry out; y what the rule divides,
// h what the lanes hold, with the rule's offset o (1/2 for the floor rules,
// -i for the nearest rules); s a step of the batch, t a tick of a block.
// y = x - i and h = v - i: the nearest rules only.  // [form]
// y = x + o and h = 10v + o.  // [form]
// y = x + o and h = v + o.  // [form]
//
// Block kinds.
//   The blocks cover cells 1 .. len-1 in ranges, one per kind of block the
// kernel uses, from the bottom up: float blocks from cell 1, and above them
// double blocks (vec of half the lanes) or int32 blocks (Int32 blocks). Each
// kind may hold cells up to its last_cell (the float blocks'
// last_float_cell, at most float_reach(rule); double blocks every cell,
// int32 blocks up to int32_reach), and its range ends at range_end: where
// the array ends within it, else after the last whole block within it. The
// next kind starts there. The top block of a range may reach into virtual
// cells above len-1 (Layout), which hold 0 and stay 0 under every rule: y is
// 1/2 or -i there, far inside the float range, since last_float_cell plus a
// block is.
// The kernels run the ranges from the top one down, each block all the steps
// of the batch before the next.
//
// Int32 blocks.
//   The int32 blocks (AVX2 and AVX-512) hold v itself in 32-bit lanes and
// their carries as 32-bit integers, in the layout and skew of the form's
// float blocks; each tick forms x = 10v + (i+1)c, q and the new v = x - q*d
// with 32-bit arithmetic that wraps (unsigned), the quotient by the rule
// multiply_high. Their constants per cell: i+1, d, and M and s from
// int32_quotient.
//   Carries are at most 18: the top cell receives 0, and a carry of at most
// 18 into cell i+1 (v <= 2i+2) gives x <= 10(2i+2) + 18(i+2) = 38i + 56,
// below 19(2i+3), so that cell's carry out is at most 18 too; the same holds
// in masked lanes, which work on valid values (Masked lanes). So at cell i
// x <= 20i + 18(i+1) = 19d - 1, below 2^31 while d <= 113,025,455, that is for
// every cell up to int32_reach = 56,512,727 (the largest count's top cell is
// 56,512,725): the products and sums that form x never wrap.
//   multiply_high: with s = floor(log2 d), 2^s < d < 2^(s+1) (d odd, above
// 1), so M = ceil(2^(32+s)/d) lies in (2^31, 2^32) and fits a 32-bit lane.
// The set's quotient forms the 64-bit products x*M (32 by 32 bits, exact),
// takes their high halves and shifts those right by s:
// q0 = floor(x*M / 2^(32+s)). With M*d = 2^(32+s) + e, 0 < e < d, and
// x = q*d + r, 0 <= r <= d-1,
//   x*M / 2^(32+s) = x/d + x*e / (d * 2^(32+s)) = q + (r + x*e/2^(32+s)) / d,
// so q0 >= q, and q0 = q whenever x*e < 2^(32+s). Here x*e < 19d * d and
// 2^(32+s) > 2^31 * d, so q0 = q while 19d <= 2^31: every cell up to
// int32_reach. The new v = x - q*d wraps modulo 2^32 in the multiply and
// the subtraction, and the true value lies below 2^31, so it is exact.
// Virtual cells (v = 0, c = 0) give x = 0, q = 0. The carry buffer stays
// float: an int32 block reads its top lane's carry as an int32 (0..18,
// exact) and stores its bottom cell's carry out as a float.
//
// [form] begin
// Traits. Each source gives one struct for float blocks and one for the
// blocks above them (double or int32), the float and double ones with
// exactly these members:
//   elem             the lane type, float or double
//   vec              a GCC vector of `lanes` elems
//   ivec             a GCC vector of `lanes` signed integers of elem's size;
//                    the masks of the ramp ticks
//   lanes            lanes per vector
//   registers        vector registers per block
//   rule             the quotient_rule mul_add gives the kernel
//   last_float_cell  (float traits only) the highest cell a float block may
//                    hold; at most float_reach(rule)
//   mul_add(a, b, c) a*b + c, fused (one rounding) where the set has a fused
//                    multiply-add, a rounded product and a rounded sum where
//                    it has none
// The int32 traits (AVX2, AVX-512) have instead:
//   elem             int32_t
//   vec, uvec        GCC vectors of `lanes` int32_t and uint32_t
//   lanes, registers as above
//   rule             multiply_high
//   quotient_constants             the set's form of M and s of its lanes
//   quotient_constants_of(M, s)    that form from arrays of `lanes` values
//   quotient(x, k)   q = floor(x*M / 2^(32+s)) in each lane (Int32 blocks)
//
// Layout.
//   Cells 1..len-1 are cut into blocks of `block` cells, and the blocks run
// from the top one down, each all the steps of the batch before the next.
// The buffer form stores cell i at array index i. A block lives in
// `registers` vector registers of `lanes` lanes, transposed: lane l of
// register r holds cell base + l*registers + r, at position
// j = l*registers + r in the block. A carry thus moves from register r to
// register r-1 in the same lane, and from register 0 of lane l to register
// registers-1 of lane l-1, the one move across lanes (shift_down). The cells
// of the top block at len and above are virtual: never loaded or stored,
// they start at v = 0 and receive carry 0, so x = 0, q = 0 and v stays 0
// (y = -i lies within the rule's range, see below).
//   Cell 0 (divisor 1) ends every step in scalar code once the lowest block
// is done: x = 10*cell0 + carry[s], cell 0 keeps x % 10, the value is x / 10.
//
// Skew.
//   At tick t the cell at position j works on step s = t - (block-1-j): each
// cell one step behind the cell above. A cell's carry in is then what the
// cell above gave out at the tick before, so the block's updates of one tick
// do not wait for each other; each register is a chain of its own, with its
// own carry vector c[r]: `registers` chains in flight. A batch of `steps`
// steps takes steps + block - 1 ticks; in the first and the last block - 1
// (the ramp ticks) some cells' steps lie outside 0..steps-1.
//
// State held.
//   The lanes hold h = v - i, converted from the int32 cell on load and back
// (v = h + i) on store; the array stays int32 between batches. Per register
// the lanes also hold the constants i+1, 9i, -d, fl(1/d) (correctly rounded)
// and the step of each cell at tick 0, j - (block-1). A tick forms
// y = 10h + ((i+1)c + 9i) = x - i, finds q, and the new h = y - q*d
// (= x - q*d - i). 10h joins y last: the chain from one tick's h to the
// next's is then y, the quotient, h, and so is the one through the carry.
//
// Quotient rule and float range.
//   Bounds: with N <= 16,953,818 every value is non-negative and below 2^31.
// In any valid state (every cell i >= 1 holding 0..2i, cell 0 0..9) the
// carry into any cell is at most 19: at cell i, x = 10v + (i+1)c <= 39i + 19
// and x/d < 19.5. So every state the kernels meet, and every random valid
// state the tests give them, keeps these bounds.
//   Both rules: with x = q*d + r, 0 <= r <= 2i, y = x - i gives
// y/d = q + (r-i)/d and |r-i|/d <= i/d = 1/2 - 1/(2d): y/d lies at least
// 1/(2d) away from q +- 1/2, so q = round(y/d) to nearest. The kernel forms
// the sum y*fl(1/d) + M with M = 1.5*2^p (p = 23 for float, 52 for double):
// it lies in [2^p, 2^(p+1)), where the spacing of the format is 1, so its
// rounding to the format rounds y*fl(1/d) to the nearest integer, and
// q = sum - M exactly. This is right whenever |y*fl(1/d) - y/d| < 1/(2d):
// - nearest_fused (one rounding, FMA): |fl(1/d) - 1/d| <= u/d with u = 2^-24
//   (float), so the condition holds for |y| < 2^23. |y| <= 38i + 19, so
//   float is exact for cells i <= 220,752.
// - nearest_unfused (SSE2: the product y*fl(1/d) is rounded, then the sum
//   with M rounds it to an integer): fl(y*fl(1/d)) is off y/d by at most
//   |y|/d * (2u + u^2), below 1/(2d) for |y| <= 2^22 - 1, so float is exact
//   for cells i <= 110,375.
// - double: u = 2^-53 and |y| < 2^31, far inside both conditions; every
//   cell at every count.
//   The sets with a fused multiply-add (AVX2, AVX-512, NEON) take
// nearest_fused, SSE2 nearest_unfused.
//   Everything else is sums and products of integers below 2^24 (float) or
// 2^53 (double), exact with or without FMA. The carry buffer is float for
// double blocks too: carries are integers of 0..19. The flags of the
// instruction-set sources include -ffp-contract=off, so the compiler fuses
// nothing on its own: every rounding counted above is the one written in the
// code.
//
// Masked lanes.
//   In the ramp ticks the lanes whose step lies outside 0..steps-1 compute
// like the others, and an integer mask (ivec, from comparing each lane's
// step with 0 and steps) blends their old h back in: they keep their value.
// Their arithmetic is safe and their results reach no real step. A cell
// before its first step still holds its loaded valid value, after its last
// step its final valid value; its carry in is the carry out of the cell
// above at the tick before, which worked on the same step (s is the same for
// position j at tick t and position j+1 at tick t-1), so was masked too, or
// the initial 0, or a zero padding entry of the carry buffer. By induction
// every masked lane divides a valid v with a carry of 0..19: the same bounds
// and the same exact rule as a real update, so no value leaves the ranges
// above, and its q goes only to masked lanes below, or, from the bottom
// lane, to no entry (the first block-1 ticks hand nothing down).
//
// Carry buffer.
//   carry[s] holds step s's carry into the top cell of the block about to
// run: 0 for the top block. At tick t the block reads carry[t+1] for its top
// lane's next tick and, from tick block-1 on, writes its bottom cell's carry
// out of step t - (block-1) into carry[t - (block-1)]: each entry is read
// before it is overwritten, and on return carry[s] is step s's carry into
// the next lower block. The top lane reads up to carry[steps + block - 1]:
// the carry_padding entries past the batch are zero and never written, so
// no tick tests a bound.
// [form] end
#pragma once

#include <cstdint>

#include "buffer/sweep_paths.h"

namespace buffer {
namespace {

// [form] begin
// The round-to-integer constant M = 1.5*2^p of the format.
template <class elem>
constexpr elem round_constant = sizeof(elem) == 4 ? elem(12582912.0f) : elem(6755399441055744.0);

// Entries past the batch in the carry buffer, zero (see Carry buffer).
constexpr int carry_padding = 256;
// [form] end

// Cells per block.
template <class traits>
constexpr int32_t block = traits::lanes * traits::registers;  // [form]

// The highest cell whose float quotient the rule gets right (Quotient rule
// and float range).
constexpr int32_t float_reach(quotient_rule rule)
{
    switch (rule) {
    case quotient_rule::nearest_unfused:
        return 110375;
    case quotient_rule::nearest_fused:
        return 220752;
    case quotient_rule::floor_half:
        return 107545;
    case quotient_rule::floor_half_down_fused:
        return 215092;
    case quotient_rule::multiply_high:
        return 0;  // a rule of int32 blocks
    }
    return 0;
}

// The highest cell the int32 rule gets right (Int32 blocks), at or above the
// top cell of the largest count, 10 * 16,953,818 / 3 - 1.
constexpr int32_t int32_reach = 56512727;
static_assert(int32_reach >= 56512725);

// The kind of block of the traits, by their lane type.
template <class traits>
constexpr block_kind kind_of = __is_same(typename traits::elem, float)    ? block_kind::float_lanes
                               : __is_same(typename traits::elem, double) ? block_kind::double_lanes
                                                                          : block_kind::int32_lanes;

// The kernel's constants for its row of the path table, from the traits of
// its blocks: float blocks from cell 1 through last_float_cell, double or
// int32 blocks above.
template <class float_traits, class upper_traits>
constexpr vector_kernel kernel_constants()
{
    static_assert(kind_of<float_traits> == block_kind::float_lanes);
    static_assert(float_traits::last_float_cell <= float_reach(float_traits::rule));
    constexpr block_kind upper = kind_of<upper_traits>;
    static_assert((upper == block_kind::int32_lanes) == (upper_traits::rule == quotient_rule::multiply_high));
    return {2,
            {{block_kind::float_lanes, float_traits::rule, block<float_traits>, float_traits::last_float_cell},
             {upper, upper_traits::rule, block<upper_traits>,
              upper == block_kind::int32_lanes ? int32_reach : INT32_MAX}}};
}

// The first cell above the blocks of one kind, which start at cell first
// and may hold cells up to last_cell (Block kinds): len where the array ends
// within the range, else the end of the last whole block within it.
constexpr int32_t range_end(int32_t first, int32_t last_cell, int32_t block, int32_t len)
{
    return len - 1 <= last_cell ? len : first + (last_cell + 1 - first) / block * block;
}

// The carry buffer (batch_carry_entries floats): the carries, then room for
// the constants of the block running, aligned for any vector.
constexpr int32_t carry_entries = max_batch_steps + carry_padding;  // [form]
static_assert(carry_entries <= batch_carry_entries);
constexpr unsigned constants_room = (batch_carry_entries - carry_entries) * sizeof(float) - 64;
inline void *constants_area(float *carry)
{
    const uintptr_t past = reinterpret_cast<uintptr_t>(carry + carry_entries);
    return reinterpret_cast<void *>((past + 63) & ~static_cast<uintptr_t>(63));
}

// The three kinds of tick (Masked lanes): the first ramp ticks are masked and
// hand no carry down, the steady ones neither mask nor test, the last ramp
// ticks mask.
struct start_ramp {
    static constexpr bool masked = true;
    static constexpr bool hands_down = false;
};
struct steady_tick {
    static constexpr bool masked = false;
    static constexpr bool hands_down = true;
};
struct end_ramp {
    static constexpr bool masked = true;
    static constexpr bool hands_down = true;
};

// [form] begin
// The carry vector moved down one lane: lane l takes lane l+1 of a, the top
// lane takes top. (A template, so that only the widths a source uses are
// compiled there.)
template <class vec, class elem>
vec shift_down(vec a, elem top)
{
    constexpr int lanes = sizeof(vec) / sizeof(elem);
    vec b = {top};
    if constexpr (lanes == 2)
        return __builtin_shufflevector(a, b, 1, 2);
    else if constexpr (lanes == 4)
        return __builtin_shufflevector(a, b, 1, 2, 3, 4);
    else if constexpr (lanes == 8)
        return __builtin_shufflevector(a, b, 1, 2, 3, 4, 5, 6, 7, 8);
    else
        return __builtin_shufflevector(a, b, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
}

// Runs the steps 0..steps-1 of the batch over the block of cells
// base..base+block-1. carry[s] holds step s's carry into the block's top
// cell on entry and step s's carry out of its bottom cell on return.
template <class traits>
void run_block(int32_t *cell, int32_t len, int32_t base, int32_t steps, float *__restrict carry, void *__restrict room)
{
    using elem = typename traits::elem;
    using vec = typename traits::vec;
    using ivec = typename traits::ivec;
    constexpr int lanes = traits::lanes;
    constexpr int registers = traits::registers;
    constexpr int block = lanes * registers;
    static_assert(sizeof(vec) == lanes * sizeof(elem) && sizeof(ivec) == sizeof(vec));
    static_assert(block <= carry_padding, "the carry buffer's padding covers the ramp");

    // Per register the constants of its cells, read from L1 in the loop; in
    // the carry buffer's room past the carries, not on the stack.
    static_assert(5 * registers * sizeof(vec) <= constants_room);
    vec *__restrict constants = static_cast<vec *>(room);
    vec *mul = constants, *nine_i = mul + registers, *neg_d = nine_i + registers, *inv = neg_d + registers,
        *first_step = inv + registers;
    vec h[registers];  // v - i
    vec c[registers];  // the carry into the register's cells at the next tick
    for (int r = 0; r < registers; r++) {
        // The lanes are written as plain arrays, then copied whole.
        elem lane[5][lanes];
        for (int l = 0; l < lanes; l++) {
            int32_t j = l * registers + r;
            int32_t i = base + j;
            lane[0][l] = static_cast<elem>(i + 1);
            lane[1][l] = static_cast<elem>(9 * i);
            lane[2][l] = -static_cast<elem>(2 * i + 1);
            lane[3][l] = static_cast<elem>(j - (block - 1));
            lane[4][l] = static_cast<elem>((i < len ? cell[i] : 0) - i);
        }
        __builtin_memcpy(&mul[r], lane[0], sizeof(vec));
        __builtin_memcpy(&nine_i[r], lane[1], sizeof(vec));
        __builtin_memcpy(&neg_d[r], lane[2], sizeof(vec));
        __builtin_memcpy(&first_step[r], lane[3], sizeof(vec));
        __builtin_memcpy(&h[r], lane[4], sizeof(vec));
        c[r] = vec{};
        inv[r] = (vec{} + static_cast<elem>(1)) / -neg_d[r];  // correctly rounded
    }
    const vec ten = vec{} + static_cast<elem>(10);
    const vec round = vec{} + round_constant<elem>;

    auto tick = [&](int t, auto kind) {
        vec q0;
#pragma GCC unroll 16
        for (int r = 0; r < registers; r++) {
            vec y = traits::mul_add(h[r], ten, traits::mul_add(mul[r], c[r], nine_i[r]));
            vec q = traits::mul_add(y, inv[r], round) - round;
            vec next = traits::mul_add(q, neg_d[r], y);
            if constexpr (decltype(kind)::masked) {
                vec s = first_step[r] + static_cast<elem>(t);
                ivec on = (ivec)(s >= 0) & (ivec)(s < static_cast<elem>(steps));
                next = (vec)(((ivec)next & on) | ((ivec)h[r] & ~on));
            }
            h[r] = next;
            if (r == 0)
                q0 = q;
            else
                c[r - 1] = q;
        }
        // Register 0 of lane 0 has ended step t-(block-1) for this block.
        if constexpr (decltype(kind)::hands_down)
            carry[t - (block - 1)] = static_cast<float>(q0[0]);
        c[registers - 1] = shift_down(q0, static_cast<elem>(carry[t + 1]));
    };

    // Before the first tick only the top lane of register registers-1 needs
    // a carry.
    c[registers - 1] = shift_down(vec{}, static_cast<elem>(carry[0]));
    const int ticks = steps + block - 1;
    int t = 0;
    for (; t < block - 1; t++)
        tick(t, start_ramp{});
    for (; t < steps; t++)
        tick(t, steady_tick{});
    for (; t < ticks; t++)
        tick(t, end_ramp{});

    for (int r = 0; r < registers; r++) {
        elem lane[lanes];
        __builtin_memcpy(lane, &h[r], sizeof(vec));
        for (int l = 0; l < lanes; l++) {
            int32_t i = base + l * registers + r;
            if (i < len)
                cell[i] = static_cast<int32_t>(lane[l]) + i;
        }
    }
}

// The per-register constants of an int32 block, in the carry buffer's room.
template <class traits>
struct int32_block_constants {
    typename traits::vec multiplier[traits::registers], divisor[traits::registers], first_step[traits::registers];
    typename traits::quotient_constants quotient[traits::registers];
};

// Runs the steps 0..steps-1 of the batch over the int32 block of cells
// base..base+block-1 (Int32 blocks): as run_block, with h = v.
template <class traits>
void run_int32_block(int32_t *cell, int32_t len, int32_t base, int32_t steps, float *__restrict carry,
                     void *__restrict room)
{
    using vec = typename traits::vec;
    using uvec = typename traits::uvec;
    constexpr int lanes = traits::lanes;
    constexpr int registers = traits::registers;
    constexpr int block = lanes * registers;
    static_assert(sizeof(vec) == lanes * sizeof(int32_t) && sizeof(uvec) == sizeof(vec));
    static_assert(block <= carry_padding, "the carry buffer's padding covers the ramp");
    static_assert(sizeof(int32_block_constants<traits>) <= constants_room);
    int32_block_constants<traits> &k = *static_cast<int32_block_constants<traits> *>(room);
    vec h[registers];  // v
    vec c[registers];  // the carry into the register's cells at the next tick
    for (int r = 0; r < registers; r++) {
        int32_t lane[5][lanes];
        uint32_t multiplier[lanes];
        for (int l = 0; l < lanes; l++) {
            const int32_t j = l * registers + r;
            const int32_t i = base + j;
            const int32_quotient_constants q = int32_quotient(2 * i + 1);
            lane[0][l] = i + 1;
            lane[1][l] = 2 * i + 1;
            lane[2][l] = j - (block - 1);
            lane[3][l] = i < len ? cell[i] : 0;
            lane[4][l] = q.shift;
            multiplier[l] = q.multiplier;
        }
        __builtin_memcpy(&k.multiplier[r], lane[0], sizeof(vec));
        __builtin_memcpy(&k.divisor[r], lane[1], sizeof(vec));
        __builtin_memcpy(&k.first_step[r], lane[2], sizeof(vec));
        __builtin_memcpy(&h[r], lane[3], sizeof(vec));
        k.quotient[r] = traits::quotient_constants_of(multiplier, lane[4]);
        c[r] = vec{};
    }

    auto tick = [&](int t, auto kind) {
        vec q0;
#pragma GCC unroll 16
        for (int r = 0; r < registers; r++) {
            const uvec v = (uvec)h[r];
            const uvec x = (v << 3) + (v << 1) + (uvec)k.multiplier[r] * (uvec)c[r];
            const vec q = traits::quotient((vec)x, k.quotient[r]);
            vec next = (vec)(x - (uvec)q * (uvec)k.divisor[r]);
            if constexpr (decltype(kind)::masked) {
                const vec s = k.first_step[r] + t;
                const vec on = (vec)(s >= 0) & (vec)(s < steps);
                next = (next & on) | (h[r] & ~on);
            }
            h[r] = next;
            if (r == 0)
                q0 = q;
            else
                c[r - 1] = q;
        }
        // Register 0 of lane 0 has ended step t-(block-1) for this block.
        if constexpr (decltype(kind)::hands_down)
            carry[t - (block - 1)] = static_cast<float>(q0[0]);
        c[registers - 1] = shift_down(q0, static_cast<int32_t>(carry[t + 1]));
    };

    c[registers - 1] = shift_down(vec{}, static_cast<int32_t>(carry[0]));
    const int ticks = steps + block - 1;
    int t = 0;
    for (; t < block - 1; t++)
        tick(t, start_ramp{});
    for (; t < steps; t++)
        tick(t, steady_tick{});
    for (; t < ticks; t++)
        tick(t, end_ramp{});

    for (int r = 0; r < registers; r++) {
        int32_t lane[lanes];
        __builtin_memcpy(lane, &h[r], sizeof(vec));
        for (int l = 0; l < lanes; l++) {
            const int32_t i = base + l * registers + r;
            if (i < len)
                cell[i] = lane[l];
        }
    }
}

// One batch over the whole array: the blocks from the top down, then cell 0.
template <class float_traits, class upper_traits>
void vector_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                  const batch_progress *progress)
{
    static_assert(float_traits::last_float_cell <= float_reach(float_traits::rule));
    void *room = constants_area(carry);

    // carry[s]: the carry of step s into the block about to run; 0 for the
    // top block, and 0 past the batch.
    for (int s = 0; s < steps + carry_padding; s++)
        carry[s] = 0;
    // After each block, the share of the cells done so far.
    auto block_done = [&](int32_t base) {
        if (progress != nullptr)
            progress->report(progress->context, static_cast<double>(len - base) / (len - 1));
    };

    if (len > 1) {
        constexpr int32_t float_block = float_traits::lanes * float_traits::registers;
        constexpr int32_t upper_block = block<upper_traits>;
        constexpr int32_t last_float_cell = float_traits::last_float_cell;
        const int32_t float_end = range_end(1, last_float_cell, float_block, len);
        if (float_end < len) {
            int32_t base = float_end + (len - 1 - float_end) / upper_block * upper_block;
            for (; base >= float_end; base -= upper_block) {
                if constexpr (kind_of<upper_traits> == block_kind::int32_lanes)
                    run_int32_block<upper_traits>(cell, len, base, steps, carry, room);
                else
                    run_block<upper_traits>(cell, len, base, steps, carry, room);
                block_done(base);
            }
        }
        int32_t base = 1 + (float_end - 2) / float_block * float_block;
        for (; base >= 1; base -= float_block) {
            run_block<float_traits>(cell, len, base, steps, carry, room);
            block_done(base);
        }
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
// [form] end

}  // namespace
}  // namespace buffer
