// The floor rules: y = x + 1/2 times fl(1/d), rounded down, the product
// rounded (floor_half) or not (floor_half_down_fused).
#pragma once

#include "exact.h"

namespace quotient {

// floor of a half: x' = x + 1/2, q = floor(fl(x' * fl(1/d))) (SSE2 kernels
// truncate, the same for a product that is not negative), and the remainder
// x' - q*d = r + 1/2, both not fused (SSE2) and fused (the other sets).
template <class T>
inline result floor_half(int64_t x, int32_t, const divisor<T> &dv)
{
    const T xh = static_cast<T>(x) + T(0.5);
    const T q = std::floor(xh * dv.inv);
    const T minus_qd = q * -dv.d;
    return {q, minus_qd + xh, fused_remainder(q, dv.d, xh)};
}

// The floor of the exact x' * (1/d): one fused multiply-add with 2^(p-1)
// rounded toward minus infinity, 2^(p-1) subtracted; remainder fused.
template <class T>
inline result floor_half_down_fused(int64_t x, int32_t, const divisor<T> &dv)
{
    const T xh = static_cast<T>(x) + T(0.5);
    const T q = static_cast<T>(rounded_product(xh, dv, rounding::down));
    const T rest = fused_remainder(q, dv.d, xh);
    return {q, rest, rest};
}

}  // namespace quotient
