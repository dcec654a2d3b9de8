// The plain spigot's step, one whole pass over the remainder array: the
// baseline that pi_plain_quiet times and that sweep_study checks every sweep
// path against. Signed 32-bit arithmetic with one division with remainder per
// cell, as in the forms.
#pragma once

#include <cstdint>

// Multiplies the array by 10 in the mixed radix 1/3, 2/5, 3/7, ... from the
// top cell down, keeps the last carry's units in cell 0 and returns the
// step's value, the carry's tens (0..10).
inline int32_t plain_step(int32_t *cell, int32_t len)
{
    int32_t carry = 0;
    for (int32_t i = len - 1; i >= 0; i--) {
        int32_t x = 10 * cell[i] + (i + 1) * carry;
        int32_t d = 2 * i + 1;
        cell[i] = x % d;
        carry = x / d;
    }
    if (len > 0)
        cell[0] = carry % 10;
    return carry / 10;
}
