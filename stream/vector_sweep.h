// The vector sweep of the stream form, written once for any vector width.
// Included only by the instruction-set sources (sweep_sse2.cpp,
// sweep_avx2.cpp, sweep_avx512.cpp), each compiled with its own flags; the
// lane operations below are those of the set the including source is built
// for.
//
// Everything here has internal linkage and nothing here calls an inline or
// template function of the standard library: such a function, compiled with
// -mavx512f in one of these sources, could be the copy the linker keeps for
// the generic code, and would then fault on a processor without AVX-512.
#pragma once

#include <immintrin.h>

#include "sweep_paths.h"

namespace stream {
namespace {

// Terms are counted here from the bottom, as cell indexes of the mixed-radix
// number: cell j is term j+1 (multiplier j+1, divisor 2j+1) and lives in
// cells[len-1-j], since the generator keeps the top term first. Cell 0 is the
// units cell.
//
// Exactness. For counts up to max_digit_count every value is a non-negative
// integer below 2^31, the carry into any cell is at most 19, and at cell j
// x = 10*v + (j+1)*c <= 39*j + 19 (v < 2j+1). Any valid state - each cell
// below its divisor, the units cell below 10 - keeps these bounds from step to
// step, whatever count it came from.
//
// The kernels hold x' = x + 1/2, formed exactly, and take the quotient as
// q = floor(fl(x' * fl(1/d))) (rule A). Exactly, x'/d = (2x+1)/(2d) has an odd
// numerator, so it lies at least 1/(2d) away from every integer. The two
// roundings (of 1/d and of the product) move it by a factor within
// (1 +- u)^2, u the unit roundoff, so by less than x'/d * (2u + u^2), which
// is below 1/(2d) while x' * (4u + 2u^2) < 1: then the rounded product lies
// strictly between the same two integers as x'/d, and its floor is
// floor(x'/d) = floor(x/d).
//   float (u = 2^-24): exact for x' < 2^22 - 1, so for cells
//     j <= 107,545 (39*107545 + 19.5 = 4,194,274.5);
//   double (u = 2^-53): exact for x' < 2^51, every cell at every count.
// With AVX-512 the float quotient takes one rounding only (rule B):
// s = fma(x', fl(1/d), 2^23) rounded toward minus infinity, q = s - 2^23.
// The exact x' * fl(1/d) is within x'/d * u of x'/d, below 1/(2d) while
// x' < 2^23, so it lies strictly between the same two integers as x'/d; at
// most 19, plus 2^23 it falls where floats are the integers, and rounding it
// down gives 2^23 + floor(x/d). Exact for cells j <= 215,092
// (39*215092 + 19.5 = 8,388,607.5).
// Everything else is an integer or half-integer operation whose exact result
// is representable (below 2^23 in the float blocks, below 2^33 in the double
// blocks), so it is exact with or without a fused multiply-add: x' = u + m*c
// with u = 10*v + 1/2, the remainder x' - q*d = v' + 1/2 (q*d <= x'), and
// 10*(v' + 1/2) - 9/2 = 10*v' + 1/2 for the next step; on the ramp ticks also
// u + a*(next - u) with a = 0 or 1, and the small integers that give a. The
// quotient is at most 19, so truncating it to an integer is its floor.
//
// Lanes whose step lies outside the batch compute too, on valid cells and
// carries of at most 19, so within the same bounds; their results are
// dropped, and their carries reach only cells that are outside the batch too.
// The lane operations: a*b + c (one rounding where the set has a fused
// multiply-add, two otherwise; every use is exact either way), floor, the
// quotient by rule A or B, a scalar in every lane, min and max;
// last_float_cell is the highest cell a float block may hold. The AVX-512
// ones use the zero-masking forms where GCC 12 warns about the undefined
// source of the plain ones.
#if defined(__AVX512F__)
struct float_lanes {
    typedef float T;
    typedef __m512 V;
    static constexpr int W = 16;
    static V mul_add(V a, V b, V c) { return _mm512_fmadd_ps(a, b, c); }
    static V splat(T x) { return _mm512_set1_ps(x); }
    static V min(V a, V b) { return _mm512_maskz_min_ps(0xffff, a, b); }
    static V max(V a, V b) { return _mm512_maskz_max_ps(0xffff, a, b); }
    static V floor(V y) { return _mm512_maskz_roundscale_ps(0xffff, y, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
    static constexpr int32_t last_float_cell = 215092;  // rule B
    static V quotient(V x, V inverse)
    {
        const V shift = splat(8388608.0f);  // 2^23
        return _mm512_fmadd_round_ps(x, inverse, shift, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC) - shift;
    }
};
struct double_lanes {
    typedef double T;
    typedef __m512d V;
    static constexpr int W = 8;
    static V mul_add(V a, V b, V c) { return _mm512_fmadd_pd(a, b, c); }
    static V splat(T x) { return _mm512_set1_pd(x); }
    static V min(V a, V b) { return _mm512_maskz_min_pd(0xff, a, b); }
    static V max(V a, V b) { return _mm512_maskz_max_pd(0xff, a, b); }
    static V floor(V y) { return _mm512_maskz_roundscale_pd(0xff, y, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
    static V quotient(V x, V inverse) { return floor(x * inverse); }
};
#elif defined(__AVX2__) && defined(__FMA__)
struct float_lanes {
    typedef float T;
    typedef __m256 V;
    static constexpr int W = 8;
    static V mul_add(V a, V b, V c) { return _mm256_fmadd_ps(a, b, c); }
    static V splat(T x) { return _mm256_set1_ps(x); }
    static V min(V a, V b) { return _mm256_min_ps(a, b); }
    static V max(V a, V b) { return _mm256_max_ps(a, b); }
    static V floor(V y) { return _mm256_floor_ps(y); }
    static constexpr int32_t last_float_cell = 107545;  // rule A
    static V quotient(V x, V inverse) { return floor(x * inverse); }
};
struct double_lanes {
    typedef double T;
    typedef __m256d V;
    static constexpr int W = 4;
    static V mul_add(V a, V b, V c) { return _mm256_fmadd_pd(a, b, c); }
    static V splat(T x) { return _mm256_set1_pd(x); }
    static V min(V a, V b) { return _mm256_min_pd(a, b); }
    static V max(V a, V b) { return _mm256_max_pd(a, b); }
    static V floor(V y) { return _mm256_floor_pd(y); }
    static V quotient(V x, V inverse) { return floor(x * inverse); }
};
#elif defined(__SSE2__)
struct float_lanes {
    typedef float T;
    typedef __m128 V;
    static constexpr int W = 4;
    static V mul_add(V a, V b, V c) { return a * b + c; }
    static V splat(T x) { return _mm_set1_ps(x); }
    static V min(V a, V b) { return _mm_min_ps(a, b); }
    static V max(V a, V b) { return _mm_max_ps(a, b); }
    static V floor(V y) { return _mm_cvtepi32_ps(_mm_cvttps_epi32(y)); }
    static constexpr int32_t last_float_cell = 107545;  // rule A
    static V quotient(V x, V inverse) { return floor(x * inverse); }
};
struct double_lanes {
    typedef double T;
    typedef __m128d V;
    static constexpr int W = 2;
    static V mul_add(V a, V b, V c) { return a * b + c; }
    static V splat(T x) { return _mm_set1_pd(x); }
    static V min(V a, V b) { return _mm_min_pd(a, b); }
    static V max(V a, V b) { return _mm_max_pd(a, b); }
    static V floor(V y) { return _mm_cvtepi32_pd(_mm_cvttpd_epi32(y)); }
    static V quotient(V x, V inverse) { return floor(x * inverse); }
};
#else
#error "vector_sweep.h needs SSE2, AVX2 with FMA or AVX-512"
#endif

// The carry vector moved down one lane: lane l takes lane l+1, the top lane
// takes lane 0 of top.
template <class F>
typename F::V shift_down(typename F::V c, typename F::V top)
{
    if constexpr (F::W == 16)
        return __builtin_shufflevector(c, top, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    else if constexpr (F::W == 8)
        return __builtin_shufflevector(c, top, 1, 2, 3, 4, 5, 6, 7, 8);
    else if constexpr (F::W == 4)
        return __builtin_shufflevector(c, top, 1, 2, 3, 4);
    else
        return __builtin_shufflevector(c, top, 1, 2);
}

// One tick of a block. Each register updates every lane's cell for that
// cell's step with the carry c[r] the register above made on the tick before
// (for the top register: the bottom register of the lane above), and leaves
// its own carry out in c[r-1] for the next tick; the bottom register's goes to
// out. So the registers of one tick do not wait for one another. On a ramp
// tick a cell changes only if its step lies in the batch: first[r] < t <
// last[r] lane by lane.
template <class F, int R, bool Ramp>
__attribute__((always_inline)) inline typename F::V
tick(typename F::V *u, typename F::V *c, const typename F::V *multiplier, const typename F::V *divisor,
     const typename F::V *inverse, const typename F::V *first, const typename F::V *last,
     typename F::T t)
{
    typedef typename F::V V;
    const V ten = F::splat(10), minus_four_half = F::splat(-4.5);
    const V zero = F::splat(0), one = F::splat(1), now = F::splat(t);
    V out = zero;
#pragma GCC unroll 16
    for (int r = 0; r < R; r++) {
        V x = F::mul_add(multiplier[r], c[r], u[r]);           // x' = 10*v + 1/2 + m*c
        V q = F::quotient(x, inverse[r]);
        V remainder = F::mul_add(-q, divisor[r], x);           // v' + 1/2
        V next = F::mul_add(remainder, ten, minus_four_half);  // 10*v' + 1/2
        if constexpr (Ramp) {
            V active = F::max(zero, F::min(one, F::min(now - first[r], last[r] - now)));
            u[r] = F::mul_add(active, next - u[r], u[r]);
        } else {
            u[r] = next;
        }
        if (r > 0)
            c[r - 1] = q;
        else
            out = q;
    }
    return out;
}

// Runs the batch's steps over one block: the R*W cells from cell base up, in R
// registers of W lanes, lane l of register r holding cell base + l*R + r.
// Cells at or above len are virtual: 0, with carry 0 into them, they stay 0.
// The carry buffer carry[s] holds the carry of step s into the block's top
// cell, and on return the block's carry out of step s into the cell below it.
//
// At tick t the cell of register r in lane l works on step
// t - R*(W-1-l) - (R-1-r): one step behind the cell above it, which handed it
// its carry for that step on the tick before. So the skew is per cell, and
// each register is a chain of updates of its own: R chains in flight. The
// carry out of a lane's bottom register moves down one lane into the top
// register. On the first and the last R*W-1 ticks (the ramp ticks) some
// cells have no step and are left as they are.
template <class F, int R>
void run_block(int32_t *cells, int32_t len, int32_t base, int32_t steps, float *carry)
{
    typedef typename F::T T;
    typedef typename F::V V;
    constexpr int W = F::W;
    constexpr int32_t lag = R * W - 1;  // the bottom cell's step is t - lag

    V u[R], c[R], multiplier[R], divisor[R], inverse[R], first[R], last[R];
    for (int r = 0; r < R; r++) {
        T m[W], d[W], v[W], f[W], e[W];
        for (int l = 0; l < W; l++) {
            int32_t j = base + l * R + r;
            int32_t behind = R * (W - 1 - l) + (R - 1 - r);
            m[l] = static_cast<T>(j + 1);
            d[l] = static_cast<T>(2 * j + 1);
            v[l] = static_cast<T>(j < len ? 10 * cells[len - 1 - j] : 0) + static_cast<T>(0.5);
            f[l] = static_cast<T>(behind - 1);
            e[l] = static_cast<T>(steps + behind);
        }
        __builtin_memcpy(&multiplier[r], m, sizeof multiplier[r]);
        __builtin_memcpy(&divisor[r], d, sizeof divisor[r]);
        __builtin_memcpy(&u[r], v, sizeof u[r]);
        __builtin_memcpy(&first[r], f, sizeof first[r]);
        __builtin_memcpy(&last[r], e, sizeof last[r]);
        // In the vector unit, so that it is rounded once even where scalar
        // arithmetic would use the wider x87 registers.
        inverse[r] = F::splat(1) / divisor[r];
        c[r] = F::splat(0);
    }
    c[R - 1][W - 1] = steps > 0 ? static_cast<T>(carry[0]) : 0;

    const int32_t ticks = steps + lag;
    auto pass_carry = [&](int32_t t, V out) {
        if (t >= lag)
            carry[t - lag] = static_cast<float>(out[0]);
        T top = t + 1 < steps ? static_cast<T>(carry[t + 1]) : 0;
        c[R - 1] = shift_down<F>(out, F::splat(top));
    };

    int32_t t = 0;
    for (; t < lag && t < ticks; t++)
        pass_carry(t, tick<F, R, true>(u, c, multiplier, divisor, inverse, first, last, static_cast<T>(t)));
    for (; t < steps; t++)
        pass_carry(t, tick<F, R, false>(u, c, multiplier, divisor, inverse, first, last, 0));
    for (; t < ticks; t++)
        pass_carry(t, tick<F, R, true>(u, c, multiplier, divisor, inverse, first, last, static_cast<T>(t)));

    for (int r = 0; r < R; r++) {
        V exact = (u[r] - F::splat(0.5)) / F::splat(10);  // exact: v is an integer
        T v[W];
        __builtin_memcpy(v, &exact, sizeof v);
        for (int l = 0; l < W; l++) {
            int32_t j = base + l * R + r;
            if (j < len)
                cells[len - 1 - j] = static_cast<int32_t>(v[l]);
        }
    }
}

// A whole batch: the blocks from the top one down to cell 1 - float blocks
// of R32 registers while a block's top cell is within the float range,
// double blocks of R64 registers above - then the units cell, scalar:
// x = 10*cell + carry, the cell keeps x mod 10 and x / 10 is the step's value.
template <int R32, int R64>
void vector_batch(int32_t *cells, int32_t len, int32_t steps, uint8_t *values)
{
    float carry[max_batch_steps];
    for (int32_t s = 0; s < steps; s++)
        carry[s] = 0;

    if (len >= 2) {
        const int32_t top = len - 1;
        constexpr int32_t float_cells = R32 * float_lanes::W, double_cells = R64 * double_lanes::W;
        constexpr int32_t last_float_cell = float_lanes::last_float_cell;
        const int32_t float_blocks =
            top <= last_float_cell ? (top + float_cells - 1) / float_cells : last_float_cell / float_cells;
        const int32_t double_base = 1 + float_blocks * float_cells;
        const int32_t double_blocks =
            double_base <= top ? (top - double_base + double_cells) / double_cells : 0;
        for (int32_t b = double_blocks - 1; b >= 0; b--)
            run_block<double_lanes, R64>(cells, len, double_base + b * double_cells, steps, carry);
        for (int32_t b = float_blocks - 1; b >= 0; b--)
            run_block<float_lanes, R32>(cells, len, 1 + b * float_cells, steps, carry);
    }

    int32_t units = len > 0 ? cells[len - 1] : 0;
    for (int32_t s = 0; s < steps; s++) {
        int32_t x = 10 * units + static_cast<int32_t>(carry[s]);
        units = x % 10;
        values[s] = static_cast<uint8_t>(x / 10);
    }
    if (len > 0)
        cells[len - 1] = units;
}

}  // namespace
}  // namespace stream
