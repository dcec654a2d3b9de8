// The run-time error stop: an error that ends the run at once, with the
// error number as exit code and a message naming the code address at which
// the error arose.
#pragma once

#include <cstdint>
#include <string>

// Error numbers.
constexpr int range_error = 201;    // a length or count outside what can be made
constexpr int out_of_memory = 203;  // memory that cannot be obtained

// Thrown by raise_run_time_error and caught by the program's start, so that
// everything on the way unwinds (arrays released, files closed) before the stop.
struct run_time_error {
    int number;
    std::uintptr_t address;
};

// Raises error number at the code address the call returns to.
[[noreturn]] void raise_run_time_error(int number);

// "Runtime error NNN at ADDRESS": the template "Runtime error     at " and
// address_digits zeros, the number's last digit on the 17th character and the
// address in uppercase hexadecimal in place of the zeros, from the right.
std::string run_time_error_message(int number, std::uint64_t address, int address_digits);

// Writes out what standard output buffers, then the message and CR LF, and
// ends the process with the error number.
[[noreturn]] void run_time_error_stop(const run_time_error &error);
