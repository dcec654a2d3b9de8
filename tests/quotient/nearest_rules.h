// The nearest rules: y = x - i rounded times fl(1/d) to the nearest integer,
// the product rounded (nearest_unfused) or not (nearest_fused).
#pragma once

#include "exact.h"

namespace quotient {

// nearest: y = x - i, q = y*(1/d) rounded to the nearest integer by adding
// and subtracting round_shift; the remainder y - q*d = r - i.
template <class T>
inline result nearest_unfused(int64_t x, int32_t i, const divisor<T> &dv)
{
    const T y = static_cast<T>(x - i);
    const T product = y * dv.inv;
    const T q = (product + round_shift<T>) - round_shift<T>;
    const T minus_qd = q * -dv.d;
    const T rest = minus_qd + y;
    return {q, rest, rest};
}

// The same with the product and the sum in one fused multiply-add.
template <class T>
inline result nearest_fused(int64_t x, int32_t i, const divisor<T> &dv)
{
    const T y = static_cast<T>(x - i);
    const T q = static_cast<T>(rounded_product(y, dv, rounding::nearest));
    const T rest = fused_remainder(q, dv.d, y);
    return {q, rest, rest};
}

}  // namespace quotient
