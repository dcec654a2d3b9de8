#include "run_time_error.h"

#include <cstdio>
#include <cstdlib>

#if defined(_MSC_VER)
#include <intrin.h>
#define PI_RETURN_ADDRESS() _ReturnAddress()
#else
#define PI_RETURN_ADDRESS() __builtin_return_address(0)
#endif

// Not inlined: the return address must lie in the routine that raised the error.
#if defined(_MSC_VER)
__declspec(noinline)
#else
__attribute__((noinline))
#endif
void raise_run_time_error(int number)
{
    throw run_time_error{number, reinterpret_cast<std::uintptr_t>(PI_RETURN_ADDRESS())};
}

std::string run_time_error_message(int number, std::uint64_t address, int address_digits)
{
    std::string message = "Runtime error     at " + std::string(static_cast<std::size_t>(address_digits), '0');

    // The number is written leftwards from its last digit on the 17th character.
    std::size_t pos = 17;
    unsigned n = static_cast<unsigned>(number);
    do {
        message[--pos] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0 && pos > 0);

    static const char hex_digits[] = "0123456789ABCDEF";
    const std::size_t first_zero = message.size() - static_cast<std::size_t>(address_digits);
    for (pos = message.size(); address != 0 && pos > first_zero; address >>= 4)
        message[--pos] = hex_digits[address & 0xF];
    return message;
}

void run_time_error_stop(const run_time_error &error)
{
    std::fflush(stdout);
    const std::string message = run_time_error_message(error.number, error.address, 2 * sizeof(void *));
    std::fputs(message.c_str(), stdout);
    std::fputs("\r\n", stdout);
    std::fflush(stdout);
    std::exit(error.number);
}
