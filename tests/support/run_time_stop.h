// The message of the text programs' run-time error stop, "Runtime error N at
// ADDRESS", as a regular expression (ECMAScript), for the tests that check it:
// ADDRESS is the code address in capital hexadecimal, 8 digits in 32-bit
// builds and 16 in 64-bit ones, and differs from run to run.
#pragma once

#include <string>

namespace pitest {

// The ADDRESS part: address_digits 8 or 16 for that width, 0 for either.
inline std::string runtime_error_address(int address_digits)
{
    return address_digits == 0 ? "([0-9A-F]{8}){1,2}" : "[0-9A-F]{" + std::to_string(address_digits) + "}";
}

// The whole line of error code `code`, ending in eol.
inline std::string runtime_error_pattern(int code, int address_digits, const char *eol)
{
    return "Runtime error " + std::to_string(code) + " at " + runtime_error_address(address_digits) + eol;
}

}  // namespace pitest
