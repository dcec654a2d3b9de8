// pi_stream: writes the digit text for #DIGITS digits of pi to standard
// output or into FILE. Built with PI_QUIET it is pi_stream_quiet, which
// computes the same text and drops it.
//
// usage: pi #DIGITS [FILE]
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <optional>
#include <string>

#ifndef PI_QUIET
#include <fstream>
#endif

#include "stream/digit_count.h"
#include "stream/pidigitstring.h"
#ifndef PI_QUIET
#include "stream/progress.h"
#endif

// Memory that cannot be had, wherever it is asked for: the report and exit
// code 4. Ending here, before anything is thrown, needs no memory, where a
// std::bad_alloc would need some for itself. Nothing has been written yet:
// the output, once begun, asks for no memory.
[[noreturn]] static void memory_exhausted()
{
    std::fputs("Out of memory\n", stderr);
    std::exit(4);
}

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
    std::optional<int32_t> n = stream::parse_digit_count(argv[1]);
    if (!n) {
        std::cerr << "Invalid # digits: " << argv[1] << std::endl;
        return 3;
    }

    // Within the accepted counts building can fail only for want of memory.
    std::set_new_handler(memory_exhausted);
#ifdef PI_QUIET
    const std::string text = stream::pidigitstring(*n);
#else
    // A line on standard error, when it is a terminal, while this lasts. All
    // memory is sought before the steps run, so no Out of memory comes with
    // the line up.
    const std::string text = stream::pidigitstring_showing_progress(*n);
#endif

#ifdef PI_QUIET
    return 0;
#else
    if (argc == 2) {
        // endl flushes, which is where a full disk or a closed descriptor shows.
        std::cout << text << std::endl;
        return std::cout ? 0 : cannot_write("standard output");
    }

    // The file is opened only now, after the computation. The stream's buffer
    // is given to it beforehand: the stream would otherwise ask for it only
    // after creating the file, and a want of memory would then leave it empty.
    static char file_buffer[BUFSIZ];
    std::ofstream file;
    file.rdbuf()->pubsetbuf(file_buffer, sizeof file_buffer);
    errno = 0;
    file.open(argv[2]);
    if (!file && errno == ENOMEM)
        memory_exhausted();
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
