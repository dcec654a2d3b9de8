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
// Traits (one struct for float blocks, one for the blocks above them, double
// or int32, per set); the float and double ones:
//   elem              the lane type (float or double)
//   vec               a vector of `lanes` elems
//   ivec              integers of elem's size, `lanes` of them (the masks)
//   lanes             lanes per vector
//   registers         vector registers per block
//   rule              the quotient_rule the traits implement
//   last_float_cell   (float traits only) the highest cell a float block may hold
//   mul_add(a, b, c)  a*b + c, fused where the set has a fused multiply-add
//   splat(e)          e in every lane
//   quotient(y, inv)  q = floor(x/d) from y and inv = fl(1/d), by the rule
// Everything else is the compiler's generic vector arithmetic (+ - * /,
// comparisons, bitwise operations on ivec, casts between vec and ivec, which
// keep the bits, and __builtin_shufflevector).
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
// Cell i (multiplier i+1, divisor d = 2i+1) lives at cell[len-1-i], since the
// generator keeps the top term first; cell 0 is the units cell, done in
// scalar after the blocks (x = 10*v + c, the cell keeps x mod 10 and the
// step's value is x / 10). The blocks cover cells 1 .. len-1, top block
// first; each runs the whole batch before the block below it starts. A block
// of block = lanes * registers cells from cell base up holds cell
// base + l*registers + r in lane l of register r: no transposition, each
// lane a run of consecutive cells. Cells above len-1 in the top block are
// virtual: they hold 0 and receive carry 0, so they stay 0 (x = 0, q = 0).
//
// Exactness in general. For counts up to max_digit_count every value is a
// non-negative integer below 2^31, the carry into any cell is at most 19,
// and at cell i x = 10*v + (i+1)*c <= 39*i + 19 (v <= 2i), so q <= 19. Any
// valid state - each cell below its divisor, the units cell below 10 - keeps
// these bounds from step to step, whatever count it came from.
//
// Skew.
// At tick t the cell of register r in lane l works on step t - behind, with
// behind = registers*(lanes-1-l) + (registers-1-r): one step behind the cell
// above it, which handed it its carry for that step on the tick before. So
// each register is a chain of updates of its own, registers chains in
// flight, and the updates of one tick do not wait for each other. The carry
// out of a lane's bottom register moves down one lane into the top register;
// that of the bottom lane goes to the carry buffer. The bottom cell lags
// lag = block - 1 steps; a block runs steps + lag ticks.
//
// State held.
// Between ticks the lanes hold h = 10*v + o, o = 1/2 for the floor rules and
// o = -i for nearest_fused. A tick forms y = (i+1)*c + h = x + o, the
// quotient q from y, the remainder y - q*d = v' + o (v' = x mod d) and the
// next h = 10*(v' + o) - 9*o: the refill -9*o is -4.5 in every lane for the
// floor rules and 9*i for nearest_fused. On load h = 10*v + o, on store
// v = (h - o) / 10, exact since h - o is the integer 10*v.
//
// Quotient rule and float range.
// Every value but the quotient's product is an integer or half-integer whose
// exact result is representable (below 2^23 in magnitude in the float
// blocks, below 2^33 in the double blocks), so each operation is exact with
// or without a fused multiply-add; q is at most 19 and is exact as well.
//
// floor_half: q = floor(fl(y * fl(1/d))), y = x + 1/2. Exactly, y/d =
//   (2x+1)/(2d) has an odd numerator, so it lies at least 1/(2d) away from
//   every integer. The two roundings (of 1/d and of the product) move it by a
//   factor within (1 +- u)^2, u the unit roundoff, so by less than
//   y/d * (2u + u^2), which is below 1/(2d) while y * (4u + 2u^2) < 1: then
//   the rounded product lies strictly between the same two integers as y/d,
//   and its floor is floor(y/d) = floor(x/d).
//     float (u = 2^-24): exact for y < 2^22 - 1, so for cells
//       i <= 107,545 (39*107545 + 19.5 = 4,194,274.5);
//     double (u = 2^-53): exact for y < 2^51, every cell at every count.
// floor_half_down_fused: s = fma(y, fl(1/d), 2^23) rounded toward minus
//   infinity, q = s - 2^23, y = x + 1/2. The exact y * fl(1/d) is within
//   y/d * u of y/d, below 1/(2d) while y < 2^23, so it lies strictly between
//   the same two integers as y/d; at most 19, plus 2^23 it falls where floats
//   are the integers, and rounding it down gives 2^23 + floor(x/d). Exact for
//   cells i <= 215,092 (39*215092 + 19.5 = 8,388,607.5).
// nearest_fused: s = fma(y, fl(1/d), 1.5*2^23) rounded to nearest,
//   q = s - 1.5*2^23, y = x - i. Exactly, y/d = q + (v' - i)/d with
//   |v' - i| <= i, so y/d lies within i/d = 1/2 - 1/(2d) of q. The exact
//   y * fl(1/d) is within |y|/d * u of y/d, below 1/(2d) while |y| < 2^23,
//   so it lies less than 1/2 from q; plus 1.5*2^23 it falls where floats are
//   the integers, and rounding to nearest gives 1.5*2^23 + q. y runs from -i
//   (cells and carry 0: q = 0, s - 1.5*2^23 = +0) to 38*i + 19, so exact for
//   cells i <= 220,752 (38*220752 + 19 = 8,388,595).
// The float blocks of a set hold cells up to its last_float_cell, the double
// blocks (floor_half everywhere) the cells above. AVX2 keeps floor_half for
// its float blocks: nearest_fused's refill and shift slow every float tick,
// which costs more at the common counts than its wider range gains
// (sweep_avx2.cpp). Virtual cells (v = 0,
// c = 0) are exact under every rule: y = 1/2 or y = -i with i below 2^22.
//
// Masked lanes.
// On a ramp tick (the first and last lag ticks) a lane's cell changes only
// when its step lies in the batch, first < t < last with first = behind - 1
// and last = steps + behind: the comparisons give an integer mask (ivec) and
// the lane keeps its old h where the mask is 0 (a blend of the bits). Masked
// lanes compute too, on valid cells and carries of at most 19, so within the
// bounds above; their results are dropped. A masked lane's quotient goes to
// the cell below on the next tick, where that cell works on the same step,
// outside the batch as well, or to the carry buffer below entry 0.
//
// Carry buffer.
// carry[s] (carry_buffer[carry_padding + s]) is the carry of step s into the top cell
// of the block running now, and on its return that of step s into the cell below it.
// carry_padding is at least the largest block, the same below and above the batch's
// entries: at tick t a block reads carry[t + 1] (up to carry[steps + lag])
// and writes carry[t - lag] (down to carry[-lag]), so no tick tests a bound.
// The entries from carry[steps] up start 0 and are never written, so steps
// outside the batch get carry 0; the entries below carry[0] take the masked
// lanes' quotients and are never read. The top block reads 0 everywhere.
// [form] end
#pragma once

#include <cstdint>

#include "stream/sweep_paths.h"

namespace stream {
namespace {

// [form] begin
// Entries of the carry buffer on either side of the batch's (Carry buffer):
// at least the largest block.
constexpr int32_t carry_padding = 256;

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
constexpr int32_t carry_entries = carry_padding + max_batch_steps + carry_padding;  // [form]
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
template <class traits>
constexpr bool centred = traits::rule == quotient_rule::nearest_fused;

// o of cell i (State held).
template <class traits>
typename traits::elem offset(int32_t i)
{
    using elem = typename traits::elem;
    return centred<traits> ? -static_cast<elem>(i) : static_cast<elem>(0.5);
}

// The carry vector moved down one lane: lane l takes lane l+1, the top lane
// takes lane 0 of top.
template <class traits>
typename traits::vec shift_down(typename traits::vec c, typename traits::vec top)
{
    if constexpr (traits::lanes == 16)
        return __builtin_shufflevector(c, top, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    else if constexpr (traits::lanes == 8)
        return __builtin_shufflevector(c, top, 1, 2, 3, 4, 5, 6, 7, 8);
    else if constexpr (traits::lanes == 4)
        return __builtin_shufflevector(c, top, 1, 2, 3, 4);
    else
        return __builtin_shufflevector(c, top, 1, 2);
}

// The per-register constants of a block.
template <class traits>
struct block_constants {
    using vec = typename traits::vec;
    vec multiplier[traits::registers], divisor[traits::registers], inverse[traits::registers], refill[traits::registers];
    vec first[traits::registers], last[traits::registers];
};

// One tick of a block. Each register updates every lane's cell for that
// cell's step with the carry c[r] the register above made on the tick before
// (for the top register: the bottom register of the lane above), and leaves
// its own carry out in c[r-1] for the next tick; the bottom register's is
// returned. On a ramp tick only the lanes whose step lies in the batch keep
// their new h.
template <class traits, class kind>
__attribute__((always_inline)) inline typename traits::vec tick(typename traits::vec *h, typename traits::vec *c,
                                                           const block_constants<traits> &k, typename traits::elem t)
{
    using vec = typename traits::vec;
    using ivec = typename traits::ivec;
    const vec ten = traits::splat(10), now = traits::splat(t), half_refill = traits::splat(static_cast<typename traits::elem>(-4.5));
    vec out = traits::splat(0);
#pragma GCC unroll 16
    for (int r = 0; r < traits::registers; r++) {
        vec y = traits::mul_add(k.multiplier[r], c[r], h[r]);       // x + o
        vec q = traits::quotient(y, k.inverse[r]);
        vec remainder = traits::mul_add(-q, k.divisor[r], y);       // v' + o
        vec next = traits::mul_add(remainder, ten, centred<traits> ? k.refill[r] : half_refill);  // 10*v' + o
        if constexpr (kind::masked) {
            ivec in_batch = (ivec)(k.first[r] < now) & (ivec)(now < k.last[r]);
            h[r] = (vec)(((ivec)next & in_batch) | ((ivec)h[r] & ~in_batch));
        } else {
            h[r] = next;
        }
        if (r > 0)
            c[r - 1] = q;
        else
            out = q;
    }
    return out;
}

// Runs the batch's steps over the block of cells base .. base + block - 1.
template <class traits>
void run_block(int32_t *cell, int32_t len, int32_t base, int32_t steps, float *__restrict carry, void *__restrict room)
{
    using elem = typename traits::elem;
    using vec = typename traits::vec;
    constexpr int lanes = traits::lanes, registers = traits::registers;
    constexpr int32_t lag = registers * lanes - 1;

    vec h[registers], c[registers];
    // In the carry buffer's room past the carries, not on the stack.
    static_assert(sizeof(block_constants<traits>) <= constants_room);
    block_constants<traits> *__restrict constants = static_cast<block_constants<traits> *>(room);
    block_constants<traits> &k = *constants;
    for (int r = 0; r < registers; r++) {
        elem m[lanes], d[lanes], hold[lanes], refill[lanes], first[lanes], last[lanes];
        for (int l = 0; l < lanes; l++) {
            const int32_t i = base + l * registers + r;
            const int32_t behind = registers * (lanes - 1 - l) + (registers - 1 - r);
            m[l] = static_cast<elem>(i + 1);
            d[l] = static_cast<elem>(2 * i + 1);
            hold[l] = static_cast<elem>(i < len ? 10 * cell[len - 1 - i] : 0) + offset<traits>(i);
            refill[l] = -9 * offset<traits>(i);
            first[l] = static_cast<elem>(behind - 1);
            last[l] = static_cast<elem>(steps + behind);
        }
        __builtin_memcpy(&k.multiplier[r], m, sizeof m);
        __builtin_memcpy(&k.divisor[r], d, sizeof d);
        __builtin_memcpy(&h[r], hold, sizeof hold);
        __builtin_memcpy(&k.first[r], first, sizeof first);
        __builtin_memcpy(&k.last[r], last, sizeof last);
        if constexpr (centred<traits>)
            __builtin_memcpy(&k.refill[r], refill, sizeof refill);  // the floor rules' is a constant
        // In the vector unit, so that it is rounded once even where scalar
        // arithmetic would use the wider x87 registers.
        k.inverse[r] = traits::splat(1) / k.divisor[r];
        c[r] = traits::splat(0);
    }
    c[registers - 1][lanes - 1] = static_cast<elem>(carry[0]);

    const int32_t ticks = steps + lag;
    auto pass_carry = [&](int32_t t, vec out) {
        carry[t - lag] = static_cast<float>(out[0]);
        c[registers - 1] = shift_down<traits>(out, traits::splat(static_cast<elem>(carry[t + 1])));
    };

    int32_t t = 0;
    for (; t < lag && t < ticks; t++)
        pass_carry(t, tick<traits, start_ramp>(h, c, k, static_cast<elem>(t)));
    for (; t < steps; t++)
        pass_carry(t, tick<traits, steady_tick>(h, c, k, 0));
    for (; t < ticks; t++)
        pass_carry(t, tick<traits, end_ramp>(h, c, k, static_cast<elem>(t)));

    for (int r = 0; r < registers; r++) {
        elem hold[lanes];
        __builtin_memcpy(hold, &h[r], sizeof hold);
        for (int l = 0; l < lanes; l++) {
            const int32_t i = base + l * registers + r;
            if (i < len)
                cell[len - 1 - i] = static_cast<int32_t>((hold[l] - offset<traits>(i)) / 10);
        }
    }
}

// The per-register constants of an int32 block (Int32 blocks).
template <class traits>
struct int32_block_constants {
    using vec = typename traits::vec;
    vec multiplier[traits::registers], divisor[traits::registers], first[traits::registers], last[traits::registers];
    typename traits::quotient_constants quotient[traits::registers];
};

// One tick of an int32 block, as tick with h = v.
template <class traits, class kind>
__attribute__((always_inline)) inline typename traits::vec int32_tick(typename traits::vec *h, typename traits::vec *c,
                                                                 const int32_block_constants<traits> &k, int32_t t)
{
    using vec = typename traits::vec;
    using uvec = typename traits::uvec;
    const vec now = vec{} + t;
    vec out = vec{};
#pragma GCC unroll 16
    for (int r = 0; r < traits::registers; r++) {
        const uvec v = (uvec)h[r];
        const uvec x = (v << 3) + (v << 1) + (uvec)k.multiplier[r] * (uvec)c[r];
        const vec q = traits::quotient((vec)x, k.quotient[r]);
        const vec next = (vec)(x - (uvec)q * (uvec)k.divisor[r]);
        if constexpr (kind::masked) {
            const vec in_batch = (k.first[r] < now) & (now < k.last[r]);
            h[r] = (next & in_batch) | (h[r] & ~in_batch);
        } else {
            h[r] = next;
        }
        if (r > 0)
            c[r - 1] = q;
        else
            out = q;
    }
    return out;
}

// Runs the batch's steps over the int32 block of cells base .. base + block - 1.
template <class traits>
void run_int32_block(int32_t *cell, int32_t len, int32_t base, int32_t steps, float *__restrict carry,
                     void *__restrict room)
{
    using vec = typename traits::vec;
    constexpr int lanes = traits::lanes, registers = traits::registers;
    constexpr int32_t lag = registers * lanes - 1;

    vec h[registers], c[registers];
    static_assert(sizeof(int32_block_constants<traits>) <= constants_room);
    int32_block_constants<traits> &k = *static_cast<int32_block_constants<traits> *>(room);
    for (int r = 0; r < registers; r++) {
        int32_t m[lanes], d[lanes], hold[lanes], first[lanes], last[lanes], shift[lanes];
        uint32_t multiplier[lanes];
        for (int l = 0; l < lanes; l++) {
            const int32_t i = base + l * registers + r;
            const int32_t behind = registers * (lanes - 1 - l) + (registers - 1 - r);
            const int32_quotient_constants q = int32_quotient(2 * i + 1);
            m[l] = i + 1;
            d[l] = 2 * i + 1;
            hold[l] = i < len ? cell[len - 1 - i] : 0;
            first[l] = behind - 1;
            last[l] = steps + behind;
            multiplier[l] = q.multiplier;
            shift[l] = q.shift;
        }
        __builtin_memcpy(&k.multiplier[r], m, sizeof m);
        __builtin_memcpy(&k.divisor[r], d, sizeof d);
        __builtin_memcpy(&h[r], hold, sizeof hold);
        __builtin_memcpy(&k.first[r], first, sizeof first);
        __builtin_memcpy(&k.last[r], last, sizeof last);
        k.quotient[r] = traits::quotient_constants_of(multiplier, shift);
        c[r] = vec{};
    }
    c[registers - 1][lanes - 1] = static_cast<int32_t>(carry[0]);

    const int32_t ticks = steps + lag;
    auto pass_carry = [&](int32_t t, vec out) {
        carry[t - lag] = static_cast<float>(out[0]);
        c[registers - 1] = shift_down<traits>(out, vec{} + static_cast<int32_t>(carry[t + 1]));
    };

    int32_t t = 0;
    for (; t < lag && t < ticks; t++)
        pass_carry(t, int32_tick<traits, start_ramp>(h, c, k, t));
    for (; t < steps; t++)
        pass_carry(t, int32_tick<traits, steady_tick>(h, c, k, 0));
    for (; t < ticks; t++)
        pass_carry(t, int32_tick<traits, end_ramp>(h, c, k, t));

    for (int r = 0; r < registers; r++) {
        int32_t hold[lanes];
        __builtin_memcpy(hold, &h[r], sizeof hold);
        for (int l = 0; l < lanes; l++) {
            const int32_t i = base + l * registers + r;
            if (i < len)
                cell[len - 1 - i] = hold[l];
        }
    }
}

// A whole batch: the double or int32 blocks from the top one down, then the float
// blocks, then the units cell.
template <class float_traits, class upper_traits>
void vector_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry_buffer,
                  const batch_progress *progress)
{
    constexpr int32_t float_block = float_traits::lanes * float_traits::registers;
    constexpr int32_t upper_block = block<upper_traits>;
    static_assert(float_block <= carry_padding && upper_block <= carry_padding);
    static_assert(float_traits::last_float_cell <= float_reach(float_traits::rule));
    for (int32_t s = 0; s < carry_entries; s++)
        carry_buffer[s] = 0;
    float *carry = carry_buffer + carry_padding;
    void *room = constants_area(carry_buffer);
    // After each block, the share of the cells done so far.
    auto block_done = [&](int32_t base) {
        if (progress != nullptr)
            progress->report(progress->context, static_cast<double>(len - base) / (len - 1));
    };

    if (steps > 0 && len >= 2) {
        constexpr int32_t last_float_cell = float_traits::last_float_cell;
        const int32_t float_end = range_end(1, last_float_cell, float_block, len);
        if (float_end <= len - 1)
            for (int32_t base = float_end + (len - 1 - float_end) / upper_block * upper_block;
                 base >= float_end; base -= upper_block) {
                if constexpr (kind_of<upper_traits> == block_kind::int32_lanes)
                    run_int32_block<upper_traits>(cell, len, base, steps, carry, room);
                else
                    run_block<upper_traits>(cell, len, base, steps, carry, room);
                block_done(base);
            }
        if (float_end >= 2)
            for (int32_t base = 1 + (float_end - 2) / float_block * float_block; base >= 1; base -= float_block) {
                run_block<float_traits>(cell, len, base, steps, carry, room);
                block_done(base);
            }
    }

    int32_t units = len > 0 ? cell[len - 1] : 0;
    for (int32_t s = 0; s < steps; s++) {
        int32_t x = 10 * units + static_cast<int32_t>(carry[s]);
        units = x % 10;
        values[s] = static_cast<uint8_t>(x / 10);
    }
    if (len > 0)
        cell[len - 1] = units;
}
// [form] end

}  // namespace
}  // namespace stream
