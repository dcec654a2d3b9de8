// The exact vector sweep, written once for every vector width. Included only
// by the per-set sources (sweep_<set>.cpp), each compiled with its set's
// flags and giving the traits of its float and double or int32 blocks.
//
// Everything here has internal linkage and uses no library function that is
// inline or a template: such a function, compiled here with AVX-512 enabled,
// could be the copy the linker keeps for the generic code, and that would
// fault on a processor without AVX-512.
//
// Letters: i the cell's index from the units cell 0 (multiplier i+1, divisor
// d = 2i+1); v its value, 0 <= v < d; c the carry into it, 0..19;
// x = 10v + (i+1)c; q = floor(x/d), the carry out; o the rule's offset (1/2
// for the floor rules, -i for the nearest rules); y = x + o what the rule
// divides; h = v + o what the lanes of a float or double block hold (v
// itself in an int32 block); s a step of the batch, t a tick of a block;
// f the sum a fused rule rounds once; M and b = floor(log2 d) the
// multiplier and the shift of the int32 rule, q' its estimate of q; p = q*i
// what an int32 block's cell hands down in place of q.
//
// [form] begin
// Layout.
//   The stream form stores cell i at array index len-1-i (at): the
// generator keeps the top term first.
// [form] end
//   Cells 1..len-1 are cut into blocks of `block` consecutive cells from
// cell 1 upward. A block lives in `registers` vectors of `lanes` lanes, its
// block registers: transposed, lane l of register r holds cell
// base + l*registers + r. A carry thus moves from
// register r to register r-1 in the same lane, and from register 0 of lane l
// to the top register of lane l-1, the one move across lanes (shift_down).
// The cells of the top block at len and above are virtual: never loaded or
// stored, they start at v = 0 and receive carry 0, so x = 0, q = 0 and v
// stays 0 (y is 1/2 or -i there, within the rule's range, see below).
//   Cell 0 (divisor 1) ends every step in scalar code once the lowest block
// is done: x = 10*cell0 + carry[s], cell 0 keeps x % 10, the value is x / 10.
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
// Skew.
//   At tick t the cell at position j = l*registers + r works on step
// s = t - (block-1-j), each cell one step behind the cell above. A cell's
// carry in is then what the cell above gave out at the tick before, so the
// updates of one tick do not wait for each other; each register is a chain
// of its own, with its own carry vector c[r]: `registers` chains in flight,
// and one shift per tick.
//   With lag = block - 1 a batch of `steps` steps takes steps + lag ticks;
// in the first and the last lag (the ramp ticks) some cells' steps lie
// outside 0..steps-1. Re-measure: cmake --build --preset default --target
// sweep_study && build/default/bench/sweep_study, or bench/compare for the
// programs.
//
// State held.
//   The lanes of a float or double block hold h = v + o, converted from the
// int32 cell on load and back (v = h - o) on store; the array stays int32
// between batches. Per cell the block also holds the constants i+1,
// fl(1/d) (correctly rounded), -d and -9o. A tick forms
// y = (i+1)c + (10h - 9o) = x + o, finds q, and the new h = y - q*d
// (= x - q*d + o). For the floor rules -9o = -9/2 is one constant for all
// cells; for the nearest rules it is 9i.
//
// Quotient rule and float range.
//   Bounds: with N <= max_digit_count every value is non-negative and below
// 2^31. In any valid state (every cell i >= 1 holding 0..2i, cell 0 0..9)
// the carry into any cell is at most 19: at cell i, x = 10v + (i+1)c <=
// 39i + 19 and x/d < 19.5. So every state the kernels meet, and every random
// valid state the tests give them, keeps these bounds. u is 2^-24 for float
// and 2^-53 for double, and |fl(1/d) - 1/d| <= u/d. The quotient function
// below computes the rule the traits name, with the set's own instructions.
// - floor_half (y = x + 1/2): q = floor(fl(y * fl(1/d))); SSE2 truncates,
//   the floor of values that are not negative. y/d = (2x+1)/(2d) has an odd
//   numerator, so it lies at least 1/(2d) from every integer, and the floor
//   of anything closer to it than that is floor(y/d) = floor(x/d). The two
//   roundings put the product within y(2u + u^2)/d of y/d, less than 1/(2d)
//   while y(2u + u^2) < 1/2, that is y <= 2^22 - 1 in float:
//   39*107,545 + 19.5 = 4,194,274.5 is below, cell 107,546 reaches
//   4,194,313.5. Float is exact for cells i <= 107,545.
// - floor_half_down_fused (y = x + 1/2): the floor inside one fused
//   multiply-add, f = y*fl(1/d) + 2^23 rounded once towards minus infinity.
//   While y*fl(1/d) < 2^23, f lies in [2^23, 2^24), where the floats are the
//   integers, so f = 2^23 + floor(y*fl(1/d)) and q = f - 2^23 exactly.
//   y*fl(1/d) is within yu/d < 1/(2d) of y/d while y < 2^23, so its floor is
//   floor(y/d) as above: 39i + 19.5 < 2^23 holds up to cell 215,092
//   (8,388,607.5). Float is exact for cells i <= 215,092.
// - nearest_fused (y = x - i): with x = q*d + r, 0 <= r <= 2i,
//   y/d = q + (r-i)/d and |r-i|/d <= i/d = 1/2 - 1/(2d): y/d lies at least
//   1/(2d) away from q +- 1/2, so q = round(y/d). The kernel forms
//   f = fma(y, fl(1/d), M), M = 1.5*2^p (p = 23 for float, 52 for double),
//   one rounding: f lies in [2^p, 2^(p+1)), where the spacing of the format
//   is 1, so f = M + round(y*fl(1/d)) and q = f - M exactly. This is right
//   while |y*fl(1/d) - y/d| <= |y|u/d < 1/(2d), that is |y| < 2^23 in float.
//   -i <= y <= 38i + 19, so float is exact for cells i <= 220,752.
// - nearest_unfused (y = x - i, no fused multiply-add): as nearest_fused,
//   but the product y*fl(1/d) is rounded before the sum with M rounds it to
//   an integer. fl(y*fl(1/d)) is off y/d by at most |y|/d * (2u + u^2),
//   below 1/(2d) for |y| <= 2^22 - 1, so float is exact for cells
//   i <= 110,375.
// - double, every rule: u = 2^-53 and y < 2^31, far inside each condition;
//   every cell at every count.
//   Everything else is sums and products of integers and half-integers below
// 2^23 (float) or 2^52 (double): exact with or without a fused multiply-add.
// The carry buffer is float for double blocks too: carries are integers of
// 0..19. The instruction-set sources are compiled with -ffp-contract=off, so
// the compiler fuses nothing on its own: every rounding counted above is the
// one written in the code.
//
// Int32 blocks.
//   The int32 blocks (AVX2, AVX-512, NEON) hold v itself in 32-bit lanes, in
// the layout and skew of the form's float blocks, and hand down the carry's
// product instead of the carry: cell i gives the cell below it, whose
// multiplier is i, p = q*i. Each tick forms x = 10v + p (p from the cell
// above, equal to (i+1)c), q by the rule multiply_high, its own p = q*i and
// the new v = x - q*d, with 32-bit arithmetic that wraps (unsigned). So the
// carry that moves down the registers and from block to block is the
// operand x adds, with no convert at any tick. Their constants per cell: i,
// d, and M and b from int32_quotient.
//   Carries are at most 18: the top cell receives 0, and a carry of at most
// 18 into cell i+1 (v <= 2i+2) gives x <= 10(2i+2) + 18(i+2) = 38i + 56,
// below 19(2i+3), so that cell's carry out is at most 18 too; the same holds
// in masked lanes, which work on valid values (Masked lanes). So at cell i
// x <= 20i + 18(i+1) = 19d - 1, below 2^31 while d <= 113,025,455, that is for
// every cell up to int32_reach = 56,512,727 (the largest count's top cell is
// 56,512,725): the products and sums that form x never wrap. The p that
// cell i+1 hands down is q*(i+1) with q its carry out c into cell i, the
// value (i+1)c itself, at most 18(i+1) < 2^31: it does not wrap either.
//   multiply_high: with b = floor(log2 d), 2^b < d < 2^(b+1) (d odd, above
// 1), so M = ceil(2^(32+b)/d) lies in (2^31, 2^32) and fits a 32-bit lane.
// The set's quotient forms the 64-bit products x*M (32 by 32 bits, exact),
// takes their high halves and shifts those right by b:
// q' = floor(x*M / 2^(32+b)). With M*d = 2^(32+b) + e, 0 < e < d, and
// x = q*d + r, 0 <= r <= d-1,
//   x*M / 2^(32+b) = x/d + x*e / (d * 2^(32+b)) = q + (r + x*e/2^(32+b)) / d,
// so q' >= q, and q' = q whenever x*e < 2^(32+b). Here x*e < 19d * d and
// 2^(32+b) > 2^31 * d, so q' = q while 19d <= 2^31: every cell up to
// int32_reach. The new v = x - q*d wraps modulo 2^32 in the multiply and
// the subtraction, and the true value lies below 2^31, so it is exact.
// Virtual cells (v = 0, p = 0) give x = 0, q = 0, p = 0. Between int32
// blocks the carry buffer holds p, its 32 bits in a float's place (carry_in,
// hand_down); once the lowest int32 block, of bottom cell float_end, has
// run, each entry becomes the carry the float blocks read: the float of
// p / float_end, exact since p = q*float_end.
//
// Masked lanes.
//   In the ramp ticks the lanes whose step lies outside 0..steps-1 compute
// like the others, and an integer mask (ivec) blends their old h back in:
// they keep their value. Their arithmetic is safe and their results reach no
// real step. A cell before its first step still holds its loaded valid
// value, after its last step its final valid value; its carry in is the
// carry out of the cell above at the tick before (or within the tick), which
// worked on the same step, so was masked too, or the initial 0, or a zero
// padding entry of the carry buffer. By induction every masked lane divides
// a valid v with a carry of 0..19: the same bounds and the same exact rule
// as a real update, so no value leaves the ranges above, and its q goes only
// to masked lanes below, or, from the bottom lane, to no entry (the first
// lag ticks hand nothing down).
//
// Carry buffer.
//   carry[s] holds step s's carry into the top cell of the block about to
// run: 0 for the top block. At tick t the block reads carry[t+1] for its top
// lane's next tick and, from tick lag on, writes its bottom cell's carry out
// of step t - lag into carry[t - lag]: each entry is read before it is
// overwritten, and on return carry[s] is step s's carry into the next lower
// block. The top lane reads up to carry[steps + lag]: the carry_padding
// entries past the batch are zero and never written, so no tick tests a
// bound.
//
// Traits. Each source gives one struct for float blocks and one for the
// blocks above them (double or int32), with these members:
//   elem             the lane type: float, double or int32_t
//   vec              a GCC vector of `lanes` elems (the set's own type)
//   ivec             a GCC vector of `lanes` signed integers of elem's size:
//                    the masks of the ramp ticks (vec itself for int32)
//   lanes            lanes per vector
//   registers        block registers per block
//   rule             the quotient_rule the blocks compute (quotient below)
//   last_float_cell  (float traits only, optional) the highest cell a float
//                    block may hold, at most float_reach(rule), which it is
//                    where the traits give none
// the float and double ones:
//   mul_add(a, b, c) a*b + c, fused (one rounding) where the set has a fused
//                    multiply-add, a rounded product and a rounded sum where
//                    it has none
//   floor(a)         rounded towards minus infinity (rule floor_half)
//   quotient(y, r)   (rule floor_half_down_fused) q from y and r = fl(1/d) in
//                    the set's own instruction
//   shift_down(lo, hi) (optional) lanes 1.. of lo down one lane, lane 0 of hi
//                    into the top lane, where the generic shuffle would not
//                    compile to the set's best shuffles
// the int32 ones:
//   uvec             a GCC vector of `lanes` uint32_t
//   quotient_constants             the set's form of M and b of its lanes
//   quotient_constants_of(M, b)    that form from arrays of `lanes` values
//   quotient(x, k)   q = floor(x*M / 2^(32+b)) in each lane (Int32 blocks)
#pragma once

#include <cstdint>

#include "stream/sweep_paths.h"
#include "pi_sweep_features.h"

namespace stream {
namespace {

// [form] begin
// The array index of cell i.
constexpr int32_t at(int32_t len, int32_t i)
{
    return len - 1 - i;
}
// [form] end

// Entries past the batch in the carry buffer, zero (Carry buffer): at least
// the lag of any block.
constexpr int32_t carry_padding = batch_carry_padding;

// Cells per block.
template <class traits>
constexpr int32_t block = traits::lanes * traits::registers;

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

// The highest cell the float blocks of the traits hold: their
// last_float_cell, or where they give none, all the rule gets right.
template <class traits>
constexpr int32_t last_float_cell = [] {
    if constexpr (requires { traits::last_float_cell; }) {
        static_assert(traits::last_float_cell <= float_reach(traits::rule));
        return traits::last_float_cell;
    } else {
        return float_reach(traits::rule);
    }
}();

// The highest cell the int32 rule gets right (Int32 blocks), at or above the
// top cell of the largest count.
constexpr int32_t int32_reach = 56512727;
static_assert(int32_reach >= static_cast<int32_t>(10 * int64_t{max_digit_count} / 3 - 1));

// The kind of block of the traits, by their lane type.
template <class traits>
constexpr block_kind kind_of = __is_same(typename traits::elem, float)    ? block_kind::float_lanes
                               : __is_same(typename traits::elem, double) ? block_kind::double_lanes
                                                                          : block_kind::int32_lanes;

// Whether the rule's offset o is -i (per cell) rather than 1/2.
template <class traits>
constexpr bool offset_per_cell =
    traits::rule == quotient_rule::nearest_fused || traits::rule == quotient_rule::nearest_unfused;

// The offset o of cell i: h = v + o, y = x + o; 0 in int32 blocks (h = v).
template <class traits>
inline typename traits::elem offset(int32_t i)
{
    using elem = typename traits::elem;
    if constexpr (kind_of<traits> == block_kind::int32_lanes)
        return 0;
    else if constexpr (offset_per_cell<traits>)
        return -static_cast<elem>(i);
    else
        return static_cast<elem>(0.5);
}

// q = floor(x/d) from y = x + o and r = fl(1/d), by the rule the traits name
// (Quotient rule and float range).
template <class traits>
__attribute__((always_inline)) inline typename traits::vec quotient(typename traits::vec y, typename traits::vec r)
{
    using vec = typename traits::vec;
    using elem = typename traits::elem;
    if constexpr (traits::rule == quotient_rule::floor_half) {
        return traits::floor(y * r);
    } else if constexpr (traits::rule == quotient_rule::floor_half_down_fused) {
        return traits::quotient(y, r);
    } else {
        static_assert(offset_per_cell<traits>, "a float rule");
        // M = 1.5*2^23 or 1.5*2^52; mul_add fused or not, as the rule says.
        const vec round = vec{} + (sizeof(elem) == 4 ? static_cast<elem>(12582912.0) : static_cast<elem>(6755399441055744.0));
        return traits::mul_add(y, r, round) - round;
    }
}

// The float blocks' quotient of y at cell i for n values, as the kernel's
// ticks find it: the probe through which the tests tie the rule's name to
// this code.
template <class traits>
void float_quotients(const float *y, const int32_t *i, int32_t n, float *q)
{
    using vec = typename traits::vec;
    constexpr int lanes = traits::lanes;
    for (int32_t first = 0; first < n; first += lanes) {
        float ys[lanes], divisors[lanes], qs[lanes];
        for (int l = 0; l < lanes; l++) {
            const int32_t at_n = first + l < n ? first + l : n - 1;
            ys[l] = y[at_n];
            divisors[l] = static_cast<float>(2 * i[at_n] + 1);
        }
        vec yv, d;
        __builtin_memcpy(&yv, ys, sizeof yv);
        __builtin_memcpy(&d, divisors, sizeof d);
        const vec qv = quotient<traits>(yv, (vec{} + 1.0f) / d);
        __builtin_memcpy(qs, &qv, sizeof qs);
        for (int l = 0; l < lanes && first + l < n; l++)
            q[first + l] = qs[l];
    }
}

// The first cell above the blocks of one kind, which start at cell first
// and may hold cells up to last_cell (Block kinds): len where the array ends
// within the range, else the end of the last whole block within it.
constexpr int32_t range_end(int32_t first, int32_t last_cell, int32_t block, int32_t len)
{
    return len - 1 <= last_cell ? len : first + (last_cell + 1 - first) / block * block;
}

// Least work of a tick.
//   The fewest operations of each class (tick_work) that one update of a
// vector's cells needs with the set's instructions, and the constants it
// reads; each class counted on its own, so a tick that trades one class for
// another (a shift for a shuffle) stays within the least of the one and
// needs an allowance for the other.
// - float and double blocks: y = (i+1)c + 10h - 9o is two multiply-adds,
//   the new h = y - q*d one more, and the quotient one multiply or
//   multiply-add: four multiplies. Adds: with a fused multiply-add (FMA,
//   AVX-512, NEON) none for the three multiply-adds, with none one each; the quotient's sum with M
//   and its difference (nearest_unfused) or its difference from M or 2^23
//   (the fused rules) one or two; floor_half's floor one round where the set
//   has one (SSE4.1, AVX, NEON), else a conversion to integers and back, two
//   shuffles. Constants read: i+1, fl(1/d), -d, and -9o = 9i where the rule's
//   offset is per cell (the broadcast ones, 10, 4.5, M, stay in registers).
// - int32 blocks: 10v, the carry's product q*i handed down, the two
//   32x32->64 products of x*M, and q*d: five multiplies, with a multiply-add (NEON's mla and mls) that takes in
//   the sum x and the difference x - q*d; without one (x86) two adds. The
//   shift by s one more. The products' high halves: NEON's multiplies take
//   the low and the high lanes as they lie, and one unzip gathers the
//   halves; on x86 the odd lanes of x are moved down and the high halves
//   merged, two operations more, shuffles or shifts and blends as the set
//   has them, so of neither class in the least (the allowance names them).
//   Constants read: i, d and M; s, the same for every cell whose divisor
//   lies between the same two powers of two, once per tick.
// - every tick once: the carry into its top lane read and moved in with the
//   lanes of register 0 (one shuffle), the bottom cell's carry out stored.
// The allowances, what the compiled steady ticks issue beyond the least on
// x86-64, each with its reason, are what the test of the ticks holds them
// to (tests/bench): an operation added to an update adds one per register,
// more than any allowance per tick leaves.
template <class traits>
constexpr tick_work least_work()
{
#if defined(__FMA__) || defined(__AVX512F__) || defined(__aarch64__)
    constexpr bool fused = true;
#else
    constexpr bool fused = false;
#endif
#if defined(__SSE4_1__) || defined(__aarch64__)
    constexpr bool rounds = true;
#else
    constexpr bool rounds = false;
#endif
    constexpr tick_work::ops tick = {0, 0, 1, 1, 1};
    if constexpr (kind_of<traits> == block_kind::int32_lanes) {
#ifdef __aarch64__
        return {{5, 1, 1, 3, 0}, {0, 0, 1, 2, 1}};
#else
        return {{5, 3, 0, 3, 0}, {0, 0, 1, 2, 1}};
#endif
    } else {
        constexpr int8_t adds = fused ? 0 : 3;
        constexpr int8_t loads = offset_per_cell<traits> ? 4 : 3;
        switch (traits::rule) {
        case quotient_rule::floor_half:
            return {{4, static_cast<int8_t>(adds + (rounds ? 1 : 0)), rounds ? int8_t{0} : int8_t{2}, loads, 0}, tick};
        case quotient_rule::nearest_unfused:
            return {{4, static_cast<int8_t>(adds + 2), 0, loads, 0}, tick};
        default:  // the fused rules: one fused multiply-add and a difference
            return {{4, static_cast<int8_t>(adds + 1), 0, loads, 0}, tick};
        }
    }
}

// What the compiled steady tick of the set's blocks issues beyond the least
// on x86-64, and why.
template <class traits>
constexpr tick_work work_allowance()
{
    [[maybe_unused]] constexpr bool int32 = kind_of<traits> == block_kind::int32_lanes;
#if defined(__AVX512F__)
    if constexpr (int32)
        // Per vector: the products' halves split and merged by two
        // shuffles; M of the odd lanes read as a vector of its own and s
        // read per register. Per tick: the carry in moved into a vector
        // register and the carry out taken from one, through a general
        // register.
        return {{0, 0, 2, 2, 0}, {0, 0, 3, 0, 0}};
    else
        // Per tick: the carry in added to zeros (vec{} + c) before its move.
        return {{0, 0, 0, 0, 0}, {0, 1, 1, 0, 0}};
#elif defined(__AVX2__)
    if constexpr (int32)
        // Per vector: the products' halves split and merged by two shifts
        // and a blend; M of the odd lanes and s read as above. Per tick: a
        // register zeroed, the carries moved through a general register,
        // the lanes moved by a permute and an align, the spills of
        // the states and carries sixteen registers do not hold (twelve
        // chains).
        return {{0, 3, 0, 2, 0}, {0, 1, 5, 12, 13}};
    else
        // Per tick: the carry in added to zeros, moved to a vector register
        // and broadcast, the lanes moved by a permute and an align, and the
        // spills.
        return {{0, 0, 0, 0, 0}, {0, 1, 3, 12, 12}};
#elif defined(__aarch64__)
    return {};
#else
    if constexpr (kind_of<traits> == block_kind::double_lanes)
        // Per tick: the carries converted between float and double, the
        // lanes moved in shuffles, the spills of sixteen registers.
        return {{0, 0, 0, 0, 0}, {0, 5, 7, 10, 10}};
    else
        // Per tick: the carry in added to zeros, the lanes moved in three
        // shuffles, the spills of sixteen registers.
        return {{0, 0, 0, 0, 0}, {0, 1, 3, 10, 10}};
#endif
}

// The kernel's constants for its row of the path table, from the traits of
// its blocks: float blocks from cell 1 through last_float_cell, double or
// int32 blocks above.
template <class float_traits, class upper_traits>
constexpr vector_kernel kernel_constants()
{
    static_assert(kind_of<float_traits> == block_kind::float_lanes);
    constexpr block_kind upper = kind_of<upper_traits>;
    static_assert((upper == block_kind::int32_lanes) == (upper_traits::rule == quotient_rule::multiply_high));
    constexpr int32_t last_float = last_float_cell<float_traits>;
    constexpr int32_t upper_reach = upper == block_kind::int32_lanes ? int32_reach : INT32_MAX;
    return {{{block_kind::float_lanes, float_traits::rule, float_traits::lanes, float_traits::registers,
              block<float_traits>, 1, last_float, float_reach(float_traits::rule), least_work<float_traits>(),
              work_allowance<float_traits>()},
             {upper, upper_traits::rule, upper_traits::lanes, upper_traits::registers, block<upper_traits>,
              range_end(1, last_float, block<float_traits>, INT32_MAX), upper_reach, upper_reach,
              least_work<upper_traits>(), work_allowance<upper_traits>()}},
            float_quotients<float_traits>};
}

// The carry buffer (batch_carry_entries floats): the carries, then room for
// the constants of the block running, aligned for any vector.
constexpr int32_t carry_entries = max_batch_steps + carry_padding;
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

template <int... I>
struct index_list {};
template <int N, int... I>
struct make_index_list : make_index_list<N - 1, N - 1, I...> {};
template <int... I>
struct make_index_list<0, I...> {
    using type = index_list<I...>;
};

// Lanes 1.. of low moved down one lane, lane 0 of high into the top lane.
template <class vec, int... I>
__attribute__((always_inline)) inline vec shift_down(vec low, vec high, index_list<I...>)
{
    return __builtin_shufflevector(low, high, (I + 1)...);
}

// The traits' own shift where they have one, a vector shuffle otherwise.
template <class traits>
__attribute__((always_inline)) inline typename traits::vec shift_down(typename traits::vec low, typename traits::vec high)
{
    if constexpr (requires { traits::shift_down(low, high); })
        return traits::shift_down(low, high);
    else
        return shift_down(low, high, typename make_index_list<traits::lanes>::type());
}

// The lanes of yes where mask is set, the others of no.
template <class traits>
__attribute__((always_inline)) inline typename traits::vec blend(typename traits::ivec mask, typename traits::vec yes,
                                                            typename traits::vec no)
{
    using ivec = typename traits::ivec;
    using vec = typename traits::vec;
    return (vec)(((ivec)yes & mask) | ((ivec)no & ~mask));
}

// The constants of the cells of one vector: i+1, fl(1/d), -d and -9o (State
// held); for an int32 block i (the multiplier of the cell below), d and
// those of its quotient (Int32 blocks).
template <class traits, bool = kind_of<traits> == block_kind::int32_lanes>
struct cell_constants {
    typename traits::vec multiplier, reciprocal, minus_divisor, minus_nine_o;
};
template <class traits>
struct cell_constants<traits, true> {
    typename traits::vec below_multiplier, divisor;
    typename traits::quotient_constants quotient;
};

// The constants of the cells i[0..lanes-1] of one vector, into k.
template <class traits>
void constants_of(const int32_t *i, cell_constants<traits> &k)
{
    using vec = typename traits::vec;
    using elem = typename traits::elem;
    constexpr int lanes = traits::lanes;
    if constexpr (kind_of<traits> == block_kind::int32_lanes) {
        int32_t divisor[lanes], shift[lanes];
        uint32_t big[lanes];
        for (int l = 0; l < lanes; l++) {
            const int32_quotient_constants q = int32_quotient(2 * i[l] + 1);
            divisor[l] = 2 * i[l] + 1;
            big[l] = q.multiplier;
            shift[l] = q.shift;
        }
        __builtin_memcpy(&k.below_multiplier, i, sizeof(vec));
        __builtin_memcpy(&k.divisor, divisor, sizeof(vec));
        k.quotient = traits::quotient_constants_of(big, shift);
    } else {
        elem multiplier[lanes], divisor[lanes], minus_nine_o[lanes];
        for (int l = 0; l < lanes; l++) {
            multiplier[l] = static_cast<elem>(i[l] + 1);
            divisor[l] = static_cast<elem>(2 * i[l] + 1);
            minus_nine_o[l] = -9 * offset<traits>(i[l]);
        }
        vec d;
        __builtin_memcpy(&k.multiplier, multiplier, sizeof(vec));
        __builtin_memcpy(&d, divisor, sizeof(vec));
        __builtin_memcpy(&k.minus_nine_o, minus_nine_o, sizeof(vec));
        // In the vector unit, so that it is rounded once even where scalar
        // arithmetic would use the wider x87 registers.
        k.reciprocal = (vec{} + static_cast<elem>(1)) / d;
        k.minus_divisor = -d;
    }
}

// The state h of cell i (State held); 0 + o for a virtual cell.
template <class traits>
inline typename traits::elem held(const int32_t *cell, int32_t len, int32_t i)
{
    return static_cast<typename traits::elem>(i < len ? cell[at(len, i)] : 0) + offset<traits>(i);
}

// One update of the cells of one vector, h their state, c their carries in
// (in an int32 block the products p of Int32 blocks) and ten the lanes of
// ten_lanes: returns their carries out (p) and leaves their new state in
// next.
template <class traits>
__attribute__((always_inline)) inline typename traits::vec update(typename traits::vec h, typename traits::vec c,
                                                             const cell_constants<traits> &k, typename traits::vec ten,
                                                             typename traits::vec &next)
{
    using vec = typename traits::vec;
    using elem = typename traits::elem;
    if constexpr (kind_of<traits> == block_kind::int32_lanes) {
        using uvec = typename traits::uvec;
        // 10v by a multiply: ten is opaque (ten_lanes), so the compiler does
        // not turn it into two shifts and an add, three operations where the
        // multiply pipes take one.
        const uvec x = (uvec)h * (uvec)ten + (uvec)c;
        const uvec q = (uvec)traits::quotient((vec)x, k.quotient);
        const uvec p = q * (uvec)k.below_multiplier;
        next = (vec)(x - q * (uvec)k.divisor);
        return (vec)p;
    } else {
        vec minus_nine_o = vec{} - static_cast<elem>(4.5);
        if constexpr (offset_per_cell<traits>)
            minus_nine_o = k.minus_nine_o;
        // The operand that arrives last joins last: 10h, h being the end of
        // the longest chain.
        const vec y = traits::mul_add(h, ten, traits::mul_add(k.multiplier, c, minus_nine_o));
        const vec q = quotient<traits>(y, k.reciprocal);
        next = traits::mul_add(q, k.minus_divisor, y);
        return q;
    }
}

// What a block keeps in the carry buffer's room past the carries, not on the
// stack: per register the constants of its cells, the step of each at tick
// 0, and between the runs of ticks its cells' state h and the carry c into
// them at the next tick.
template <class traits>
struct block_room {
    cell_constants<traits> cells[traits::registers];
    typename traits::vec first_step[traits::registers];
    typename traits::vec h[traits::registers];
    typename traits::vec c[traits::registers];
};

// p, as a pointer the compiler cannot follow from one tick t to the next, so
// that the loads through it stay in the loop, from L1. Hoisted out of it,
// the constants of every register would not fit the vector registers, and
// the compiler would copy them to the stack: frames of kilobytes.
// AddressSanitizer would check each load through p at every tick, the same
// addresses each time: in its builds p is left as it is, and the compiler
// places the loads as it likes.
template <class T>
__attribute__((always_inline)) inline T *reread(T *p, int t)
{
#if defined(__SANITIZE_ADDRESS__)
    static_cast<void>(t);
    return p;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static_cast<void>(t);
    return p;
#endif
#endif
    asm("" : "+r"(p) : "r"(t));
    return p;
}

// Ten in every lane. An int32 block reads it through a pointer the compiler
// cannot follow (reread), once per run of ticks: a constant ten it would
// multiply by in two shifts and an add.
template <class traits>
__attribute__((always_inline)) inline typename traits::vec ten_lanes(int32_t t)
{
    using elem = typename traits::elem;
    static constexpr elem ten = 10;
    if constexpr (kind_of<traits> == block_kind::int32_lanes)
        return typename traits::vec{} + *reread(&ten, t);
    else
        return typename traits::vec{} + ten;
}

// The carry in that the buffer's entry holds, as the block's lanes take it:
// a float block's carry, or an int32 block's p, its bits in the float's place
// (Int32 blocks).
template <class traits>
__attribute__((always_inline)) inline typename traits::elem carry_in(const float *entry)
{
    using elem = typename traits::elem;
    if constexpr (kind_of<traits> == block_kind::int32_lanes) {
        elem p;
        __builtin_memcpy(&p, entry, sizeof p);
        return p;
    } else {
        return static_cast<elem>(*entry);
    }
}

// The carry out c of the block's bottom cell into the buffer's entry, in the
// form carry_in reads.
template <class traits>
__attribute__((always_inline)) inline void hand_down(float *entry, typename traits::elem c)
{
    if constexpr (kind_of<traits> == block_kind::int32_lanes)
        __builtin_memcpy(entry, &c, sizeof c);
    else
        *entry = static_cast<float>(c);
}

// Fills the room of the block of cells base..base+block-1: the constants,
// the first steps and the state h of its cells. Not inlined, so that its
// arrays of lanes add nothing to the frame of the loop.
template <class traits>
__attribute__((noinline)) void load_block(const int32_t *cell, int32_t len, int32_t base, block_room<traits> &k)
{
    using elem = typename traits::elem;
    using vec = typename traits::vec;
    constexpr int lanes = traits::lanes;
    constexpr int registers = traits::registers;
    constexpr int lag = block<traits> - 1;
    for (int r = 0; r < registers; r++) {
        int32_t i[lanes];
        elem hold[lanes], first_step[lanes];
        for (int l = 0; l < lanes; l++) {
            const int32_t j = l * registers + r;
            i[l] = base + j;
            hold[l] = held<traits>(cell, len, i[l]);
            first_step[l] = static_cast<elem>(j - lag);
        }
        constants_of<traits>(i, k.cells[r]);
        __builtin_memcpy(&k.first_step[r], first_step, sizeof(vec));
        __builtin_memcpy(&k.h[r], hold, sizeof(vec));
    }
}

// Stores the state h the room holds into the block's cells below len.
template <class traits>
__attribute__((noinline)) void store_block(int32_t *cell, int32_t len, int32_t base, const block_room<traits> &k)
{
    using elem = typename traits::elem;
    using vec = typename traits::vec;
    constexpr int lanes = traits::lanes;
    constexpr int registers = traits::registers;
    for (int r = 0; r < registers; r++) {
        elem hold[lanes];
        __builtin_memcpy(hold, &k.h[r], sizeof(vec));
        for (int l = 0; l < lanes; l++) {
            const int32_t i = base + l * registers + r;
            if (i < len)
                cell[at(len, i)] = static_cast<int32_t>(hold[l] - offset<traits>(i));
        }
    }
}

// Tick t of the kind (Skew, Masked lanes, Carry buffer) over h and c, with
// the constants and first steps of k.
template <class traits, class kind>
__attribute__((always_inline)) inline void tick(typename traits::vec (&h)[traits::registers],
                                                typename traits::vec (&c)[traits::registers],
                                                const block_room<traits> &k, typename traits::vec ten,
                                                int32_t t, int32_t steps, float *__restrict carry)
{
    using elem = typename traits::elem;
    using vec = typename traits::vec;
    using ivec = typename traits::ivec;
    constexpr int registers = traits::registers;
    constexpr int lag = block<traits> - 1;
    vec q0;
#pragma GCC unroll 16
    for (int r = 0; r < registers; r++) {
        vec next;
        const vec q = update<traits>(h[r], c[r], k.cells[r], ten, next);
        if constexpr (kind::masked) {
            const vec s = k.first_step[r] + static_cast<elem>(t);
            const ivec on = (ivec)(s >= 0) & (ivec)(s < static_cast<elem>(steps));
            next = blend<traits>(on, next, h[r]);
        }
        h[r] = next;
        if (r == 0)
            q0 = q;
        else
            c[r - 1] = q;
    }
    // Register 0 of lane 0 has ended step t - lag for this block.
    if constexpr (kind::hands_down)
        hand_down<traits>(&carry[t - lag], q0[0]);
    c[registers - 1] = shift_down<traits>(q0, vec{} + carry_in<traits>(&carry[t + 1]));
}

// The ramp ticks first..end-1 of the kind, over the state h and the carries
// c in the room: not inlined, and their state not in vector registers, so
// that they add no spills to any frame (in registers, the masks' values
// beside the state of many registers spill kilobytes). They are few beside
// the steady ticks.
template <class traits, class kind>
__attribute__((noinline)) void run_ramp_ticks(block_room<traits> *kept, int32_t first, int32_t end, int32_t steps,
                                              float *__restrict carry)
{
    const typename traits::vec ten = ten_lanes<traits>(first);
    for (int32_t t = first; t < end; t++) {
        block_room<traits> &k = *reread(kept, t);
        tick<traits, kind>(k.h, k.c, k, ten, t, steps, carry);
    }
}

// The steady ticks first..end-1, over h and c in vector registers: from the
// room and back.
template <class traits>
__attribute__((always_inline)) inline void run_steady_ticks(block_room<traits> *kept, int32_t first, int32_t end,
                                                            int32_t steps, float *__restrict carry)
{
    using vec = typename traits::vec;
    constexpr int registers = traits::registers;
    vec h[registers];
    vec c[registers];
    for (int r = 0; r < registers; r++) {
        h[r] = kept->h[r];
        c[r] = kept->c[r];
    }
    const vec ten = ten_lanes<traits>(first);
    for (int32_t t = first; t < end; t++)
        tick<traits, steady_tick>(h, c, *reread(kept, t), ten, t, steps, carry);
    for (int r = 0; r < registers; r++) {
        kept->h[r] = h[r];
        kept->c[r] = c[r];
    }
}

// Runs the steps 0..steps-1 of the batch over the block of cells
// base..base+block-1 (Skew). carry[s] holds step s's carry into the block's
// top cell on entry and step s's carry out of its bottom cell on return.
// Never inline: each kind of block keeps a function of its own, whose steady
// loop bench/bound and bench/mca find by its name.
template <class traits>
__attribute__((noinline)) void run_cell_skewed_block(int32_t *cell, int32_t len, int32_t base, int32_t steps,
                                                float *__restrict carry, void *__restrict room)
{
    using elem = typename traits::elem;
    using vec = typename traits::vec;
    using ivec = typename traits::ivec;
    constexpr int lanes = traits::lanes;
    constexpr int registers = traits::registers;
    constexpr int lag = block<traits> - 1;
    static_assert(sizeof(vec) == lanes * sizeof(elem) && sizeof(ivec) == sizeof(vec));
    static_assert(lag < carry_padding, "the carry buffer's padding covers the ramp");
    static_assert(sizeof(block_room<traits>) <= constants_room);

    block_room<traits> *const kept = static_cast<block_room<traits> *>(room);
    load_block<traits>(cell, len, base, *kept);
    // Before the first tick only the top lane of register registers-1 needs
    // a carry.
    for (int r = 0; r < registers; r++)
        kept->c[r] = vec{};
    kept->c[registers - 1] = shift_down<traits>(vec{}, vec{} + carry_in<traits>(&carry[0]));
    const int32_t steady_end = steps > lag ? steps : lag;
    run_ramp_ticks<traits, start_ramp>(kept, 0, lag, steps, carry);
    run_steady_ticks<traits>(kept, lag, steady_end, steps, carry);
    run_ramp_ticks<traits, end_ramp>(kept, steady_end, steps + lag, steps, carry);
    store_block<traits>(cell, len, base, *kept);
}

// A batch of steps (1..max_batch_steps) over the len cells (len >= 0): the
// double or int32 blocks from the top down, the float blocks below them,
// cell 0 last.
template <class float_traits, class upper_traits>
void vector_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *carry,
                  const batch_progress *progress)
{
    constexpr int32_t float_block = block<float_traits>;
    constexpr int32_t upper_block = block<upper_traits>;
    void *room = constants_area(carry);

    // carry[s]: the carry of step s into the block about to run; 0 for the
    // top block, and 0 past the batch.
    for (int32_t s = 0; s < steps + carry_padding; s++)
        carry[s] = 0;
    // After each block, the share of the cells done so far.
    auto block_done = [&](int32_t base) {
        if (progress != nullptr)
            progress->report(progress->context, static_cast<double>(len - base) / (len - 1));
    };

    if (len > 1) {
        const int32_t float_end = range_end(1, last_float_cell<float_traits>, float_block, len);
        if (float_end < len) {
            for (int32_t base = float_end + (len - 1 - float_end) / upper_block * upper_block; base >= float_end;
                 base -= upper_block) {
                run_cell_skewed_block<upper_traits>(cell, len, base, steps, carry, room);
                block_done(base);
            }
            // The int32 blocks' p = q*float_end back to the carries q the
            // float blocks read (Int32 blocks), once per batch.
            if constexpr (kind_of<upper_traits> == block_kind::int32_lanes)
                for (int32_t s = 0; s < steps; s++)
                    carry[s] = static_cast<float>(carry_in<upper_traits>(&carry[s]) / float_end);
        }
        if (float_end >= 2)
            for (int32_t base = 1 + (float_end - 2) / float_block * float_block; base >= 1; base -= float_block) {
                run_cell_skewed_block<float_traits>(cell, len, base, steps, carry, room);
                block_done(base);
            }
    }

    int32_t units = len > 0 ? cell[at(len, 0)] : 0;
    for (int32_t s = 0; s < steps; s++) {
        const int32_t x = 10 * units + static_cast<int32_t>(carry[s]);
        units = x % 10;
        values[s] = static_cast<uint8_t>(x / 10);
    }
    if (len > 0)
        cell[at(len, 0)] = units;
}

}  // namespace
}  // namespace stream

// The end of each per-set source, after its traits, in the form's
// namespace: the row of the path table of the set named set (in lower case,
// as pi_sweep_sets.inc names it), whose batch runs float blocks of
// float_traits and above them those of upper_traits. runs_here is compiled
// with the set's flags, yet called on every processor: it holds no vector
// code (the tests on emulated processors without the set run it); the
// set's features are listed in cmake/vector_sweeps.cmake.
#define PI_SWEEP_PATH(set, float_traits, upper_traits)                                                    \
    namespace {                                                                                            \
    bool set##_runs_here()                                                                                 \
    {                                                                                                      \
        return PI_SWEEP_RUNS_HERE_##set;                                                                   \
    }                                                                                                      \
    constexpr vector_kernel set##_kernel = kernel_constants<float_traits, upper_traits>();                 \
    }                                                                                                      \
    extern const sweep_path set##_path = {#set, vector_batch<float_traits, upper_traits>, set##_runs_here, \
                                          &set##_kernel}
