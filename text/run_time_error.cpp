/*
 * Turns an error number and the return address of the raising call into a thrown run_time_error
 * or, once the flag stop_at_once is set, into a message on standard output and an exit with that
 * number. The stop and the string version share one formatter, which works in a buffer its caller
 * provides.
 */
#include "text/run_time_error.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_MSC_VER)
#include <intrin.h>
#define PI_RETURN_ADDRESS() _ReturnAddress()
#else
#define PI_RETURN_ADDRESS() __builtin_return_address(0)
#endif

namespace text {

namespace {
bool stop_at_once = false;
void (*before_stop_call)() = nullptr;
}

// Not inlined: the return address must lie in the routine that raised the error.
#if defined(_MSC_VER)
__declspec(noinline)
#else
__attribute__((noinline))
#endif
void raise_run_time_error(int number)
{
    const run_time_error error{number, reinterpret_cast<std::uintptr_t>(PI_RETURN_ADDRESS())};
    if (stop_at_once)
        run_time_error_stop(error);
    throw error;
}

void stop_run_time_errors_at_once()
{
    stop_at_once = true;
}

int format_run_time_error(char *out, int number, std::uint64_t address, int address_digits)
{
    static const char template_start[] = "Runtime error     at ";
    const int length = static_cast<int>(sizeof template_start - 1) + address_digits;
    std::memcpy(out, template_start, sizeof template_start - 1);
    std::memset(out + sizeof template_start - 1, '0', static_cast<std::size_t>(address_digits));

    // The number is written leftwards from its last digit on the 17th character.
    int pos = 17;
    unsigned n = static_cast<unsigned>(number);
    // The loop body runs at least once, so number 0 still shows a digit. 201 puts '1', '0' and '2'
    // at indexes 16, 15 and 14, inside the template's blanks.
    do {
        out[--pos] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0 && pos > 0);

    static const char hex_digits[] = "0123456789ABCDEF";
    const int first_zero = length - address_digits;
    // Ends at the first address column, so an address too long for it loses its high digits:
    // 0x12345 with four digits gives 2345.
    for (pos = length; address != 0 && pos > first_zero; address >>= 4)
        out[--pos] = hex_digits[address & 0xF];
    return length;
}

std::string run_time_error_message(int number, std::uint64_t address, int address_digits)
{
    char message[max_run_time_error_message];
    return std::string(message, static_cast<std::size_t>(format_run_time_error(message, number, address, address_digits)));
}

void call_before_run_time_error_stop(void (*before_stop)())
{
    before_stop_call = before_stop;
}

void run_time_error_stop(const run_time_error &error)
{
    if (before_stop_call != nullptr)
        before_stop_call();
    std::fflush(stdout);
    char message[max_run_time_error_message];
    // Two digits for each byte of a pointer: 8 with 4-byte pointers, 16 with 8-byte ones, which
    // just fills the buffer.
    const int length = format_run_time_error(message, error.number, error.address, 2 * sizeof(void *));
    std::fwrite(message, 1, static_cast<std::size_t>(length), stdout);
    std::fputs("\r\n", stdout);
    std::fflush(stdout);
    std::exit(error.number);
}

}  // namespace text
