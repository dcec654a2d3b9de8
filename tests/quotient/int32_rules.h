// The int32 rule: the quotient of the int32 blocks by one multiply-high.
// Written with the kernel's own widths: x and the remainder in 32 bits that
// wrap as the vector lanes do, the product x*M in 64 bits as the 32x32->64
// multiply gives it, the quotient its high half shifted right.
//
// At cell i (d = 2i + 1) the kernel holds M and s with
// q = floor(floor(x*M / 2^32) / 2^s) = floor(x*M / 2^(32+s)), and the
// remainder x - q*d from a 32-bit multiply and subtract.
#pragma once

#include "quotient_rows.h"

#include <cstdint>

namespace quotient {

struct int32_result {
    uint32_t q, rest;
};

inline int32_result multiply_high(uint32_t x, uint32_t d, int32_constants k)
{
    const uint64_t product = static_cast<uint64_t>(x) * k.multiplier;  // exact: 32 x 32 bits
    const uint32_t high = static_cast<uint32_t>(product >> 32);
    const uint32_t q = high >> k.shift;
    return {q, x - q * d};  // both wrap modulo 2^32, as the lanes do
}

// x = 10v + (i+1)c in 32 bits that wrap, as the kernel forms it.
inline uint32_t dividend(uint32_t v, int32_t i, uint32_t c)
{
    return 10u * v + (static_cast<uint32_t>(i) + 1u) * c;
}

}  // namespace quotient
