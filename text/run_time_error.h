// The run-time error stop: an error that ends the run at once, with the
// error number as exit code and a message naming the code address at which
// the error arose.
#pragma once

#include <cstdint>
#include <string>

namespace text {

// Error numbers.
constexpr int range_error = 201;    // a length or count outside what can be made
constexpr int out_of_memory = 203;  // memory that cannot be obtained

// What raise_run_time_error throws when the errors are not stopped at once.
struct run_time_error {
    int number;
    std::uintptr_t address;
};

// Raises error number at the code address the call returns to: stops the
// program there (run_time_error_stop) once stop_run_time_errors_at_once has
// been called, and throws run_time_error before that.
[[noreturn]] void raise_run_time_error(int number);

// From now on a raised error stops the program where it arises. The program's
// start does so: throwing needs memory for the exception, which may not be
// there when memory has run out, and the stop needs none.
void stop_run_time_errors_at_once();

// "Runtime error NNN at ADDRESS": the template "Runtime error     at " and
// address_digits zeros, the number's last digit on the 17th character and the
// address in uppercase hexadecimal in place of the zeros, from the right.
std::string run_time_error_message(int number, std::uint64_t address, int address_digits);

// The longest message: 21 characters of the template and 16 address digits.
constexpr int max_run_time_error_message = 21 + 16;

// Writes the message as run_time_error_message makes it into out, which has
// room for max_run_time_error_message characters (address_digits at most 16);
// returns its length. Needs no memory.
int format_run_time_error(char *out, int number, std::uint64_t address, int address_digits);

// Writes out what standard output buffers, then the message and CR LF, and
// ends the process with the error number. Needs no memory.
[[noreturn]] void run_time_error_stop(const run_time_error &error);

// Has the stop call before_stop first (null: nothing), which must need no
// memory either; the progress line erases itself with it.
void call_before_run_time_error_stop(void (*before_stop)());

}  // namespace text
