// The exact arithmetic the quotient emulations share: a divisor and its
// correctly rounded reciprocal, the integer a fused multiply-add rounds a
// product to, and the fused remainder. Everything is written with integers
// or with double arithmetic that is exact, so that it holds on every system.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

static_assert(FLT_EVAL_METHOD == 0, "the emulations need float and double arithmetic in their own precision");
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

namespace quotient {

// A divisor d = 2i+1 and fl(1/d), correctly rounded to nearest, also as
// inv = m / 2^(k-1) with an integer m (k - 1 >= 1: d > 1; cell 0, d = 1,
// has m = 2^(p-1), k = p).
template <class T>
struct divisor {
    T d, inv;
    uint64_t m;
    int k;
};

template <class T>
inline divisor<T> divisor_of(int32_t i)
{
    divisor<T> dv{};
    dv.d = static_cast<T>(2 * static_cast<int64_t>(i) + 1);
    dv.inv = T(1) / dv.d;
    int exponent = 0;
    const T fraction = std::frexp(dv.inv, &exponent);  // inv = fraction * 2^exponent, fraction in [1/2, 1)
    constexpr int p = std::numeric_limits<T>::digits;
    dv.m = static_cast<uint64_t>(std::ldexp(fraction, p));
    dv.k = p - exponent + 1;
    return dv;
}

// An unsigned 128-bit integer, enough for a*m below: the double rules' half
// integers need 35 bits, m 53.
struct u128 {
    uint64_t hi, lo;
};

inline u128 multiply(uint64_t a, uint64_t b)
{
    const uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xffffffffu)};
}

// floor(n / 2^k), and how the rest n mod 2^k compares with 2^(k-1): -1, 0, 1
// (below, at, above one half), or -2 when it is 0. 1 <= k < 128; the floor
// below 2^63.
inline uint64_t shift_down(u128 n, int k, int &rest)
{
    uint64_t floor = 0, rest_hi = 0, rest_lo = 0;
    if (k < 64) {
        floor = (n.hi << (64 - k)) | (n.lo >> k);
        rest_lo = n.lo & ((uint64_t{1} << k) - 1);
    } else {
        floor = k == 64 ? n.hi : n.hi >> (k - 64);
        rest_hi = k == 64 ? 0 : n.hi & ((uint64_t{1} << (k - 64)) - 1);
        rest_lo = n.lo;
    }
    // One half: 2^(k-1).
    const uint64_t half_hi = k - 1 >= 64 ? uint64_t{1} << (k - 1 - 64) : 0;
    const uint64_t half_lo = k - 1 >= 64 ? 0 : uint64_t{1} << (k - 1);
    if (rest_hi == 0 && rest_lo == 0)
        rest = -2;
    else if (rest_hi != half_hi)
        rest = rest_hi < half_hi ? -1 : 1;
    else
        rest = rest_lo == half_lo ? 0 : rest_lo < half_lo ? -1 : 1;
    return floor;
}

// The integer the exact a * fl(1/d) rounds to, for an integer or half-integer
// a: to nearest (ties to even), or toward minus infinity. This is what one
// fused multiply-add a*fl(1/d) + c does when c is 2^(p-1) or 1.5*2^(p-1) and
// the result stays in [2^(p-1), 2^p), where the format's numbers are the
// integers: it gives c + that integer. Written with integers, so that it
// holds on every system, whatever its std::fma (MinGW's for double on 32-bit
// x86 rounds twice).
enum class rounding { nearest, down };

template <class T>
inline int64_t rounded_product(T a, const divisor<T> &dv, rounding mode)
{
    if constexpr (std::numeric_limits<T>::digits == 24) {
        // Float: a needs 26 bits at most, fl(1/d) 24, so their product is
        // exact in double, and rounding it to an integer there is the one
        // rounding asked for (adding 1.5*2^52 for the nearest: |a*inv| is far
        // below 2^51).
        const double product = static_cast<double>(a) * static_cast<double>(dv.inv);
        return static_cast<int64_t>(mode == rounding::nearest ? (product + 6755399441055744.0) - 6755399441055744.0
                                                              : std::floor(product));
    }
    const T twice = a + a;  // exact: an integer
    const bool negative = twice < T(0);
    const uint64_t magnitude = static_cast<uint64_t>(negative ? -twice : twice);
    int rest = 0;
    // a * inv = (2a) * m / 2^k
    const uint64_t floor = shift_down(multiply(magnitude, dv.m), dv.k, rest);
    uint64_t up = 0;  // the magnitude rounded up rather than down
    if (mode == rounding::nearest)
        up = rest == 1 || (rest == 0 && (floor & 1u) != 0) ? 1 : 0;
    else
        up = negative && rest != -2 ? 1 : 0;
    const int64_t value = static_cast<int64_t>(floor + up);
    return negative ? -value : value;
}

// fma(q, -d, a) for an integer quotient q below 2^10 and an integer or
// half-integer a below 2^40: the exact a - q*d is a double, so one rounding
// to T follows, as in the fused multiply-add.
template <class T>
inline T fused_remainder(T q, T d, T a)
{
    return static_cast<T>(static_cast<double>(a) - static_cast<double>(q) * static_cast<double>(d));
}

// The quotient and the remainder as a rule computes them; a rule that
// stands for kernels with and without a fused remainder gives both.
struct result {
    double q, rest, other_rest;
};

// 1.5 * 2^(p-1): added to a value below 2^(p-2) in magnitude, it leaves the
// value rounded to an integer (the nearest, ties to even).
template <class T>
constexpr T round_shift = std::numeric_limits<T>::digits == 24 ? T(12582912.0) : T(6755399441055744.0);

// What a rule's remainder is for r = x % d at cell i.
enum class remainder_kind { minus_i, plus_half };

}  // namespace quotient
