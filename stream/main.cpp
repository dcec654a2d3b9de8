// pi_stream: writes the digit text for #DIGITS digits of pi to standard
// output or into FILE. Built with PI_QUIET it is pi_stream_quiet, which
// computes the same text and drops it.
//
// usage: pi #DIGITS [FILE]
#include <cstdint>
#include <iostream>
#include <new>
#include <optional>
#include <string>

#ifndef PI_QUIET
#include <fstream>
#endif

#include "digit_count.h"
#include "pidigitstring.h"

#ifndef PI_QUIET
static int cannot_write(const char *name)
{
    std::cerr << "Cannot write " << name << std::endl;
    return 2;
}
#endif

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::cerr << "usage: pi #DIGITS [FILE]" << std::endl;
        return 1;
    }
    std::optional<int32_t> n = parse_digit_count(argv[1]);
    if (!n) {
        std::cerr << "Invalid # digits: " << argv[1] << std::endl;
        return 3;
    }

    // Within the accepted counts building can fail only for want of memory.
    std::string text;
    try {
        text = pidigitstring(*n);
    } catch (const std::bad_alloc &) {
        std::cerr << "Out of memory" << std::endl;
        return 4;
    }

#ifdef PI_QUIET
    return 0;
#else
    if (argc == 2) {
        // endl flushes, which is where a full disk or a closed descriptor shows.
        std::cout << text << std::endl;
        return std::cout ? 0 : cannot_write("standard output");
    }

    // The file is opened only now, after the computation.
    std::ofstream file(argv[2]);
    if (!file) {
        std::cerr << "Cannot open " << argv[2] << std::endl;
        return 2;
    }
    file << text << std::endl;
    // The state keeps a failed write or flush; close adds its own failure.
    file.close();
    return file ? 0 : cannot_write(argv[2]);
#endif
}
