// pi_buffer: writes the digit text for #DIGITS digits of pi to standard
// output or into FILE. Built with PI_QUIET it is pi_buffer_quiet, which
// computes the same text and drops it.
//
// usage: pi #DIGITS [FILE]
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "buffer/digit_count.h"
#include "buffer/spigot_digits.h"
#ifndef PI_QUIET
#include "buffer/progress.h"
#endif

#ifndef PI_QUIET
static int cannot_write(const char *name)
{
    std::fprintf(stderr, "Cannot write %s\n", name);
    return 2;
}
#endif

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: pi #DIGITS [FILE]");
        return 1;
    }
    int32_t n;
    if (!buffer::parse_digit_count(argv[1], &n)) {
        std::fprintf(stderr, "Invalid # digits: %s\n", argv[1]);
        return 3;
    }

    char *text = static_cast<char *>(std::malloc(static_cast<std::size_t>(n) + 2));
    if (text != nullptr) {
#ifdef PI_QUIET
        buffer::spigot_digits(n, text);
#else
        // A line on standard error, when it is a terminal, while this lasts.
        buffer::spigot_digits_showing_progress(n, text);
#endif
    }
    if (text == nullptr || text[0] == '\0') {
        std::free(text);
        std::fprintf(stderr, "Out of memory\n");
        return 4;
    }

#ifdef PI_QUIET
    std::free(text);
    return 0;
#else
    if (argc == 2) {
        bool ok = std::puts(text) != EOF;
        std::free(text);
        // puts may only have filled the buffer: the flush is where a full
        // disk or a closed descriptor shows.
        ok = std::fflush(stdout) == 0 && ok;
        return ok ? 0 : cannot_write("standard output");
    }

    // The file is opened only now, after the computation.
    errno = 0;
    std::FILE *file = std::fopen(argv[2], "w");
    if (file == nullptr && errno == ENOMEM) {
        // The stream itself could not be had; the file was not created.
        std::free(text);
        std::fprintf(stderr, "Out of memory\n");
        return 4;
    }
    if (file == nullptr) {
        std::free(text);
        std::fprintf(stderr, "Cannot open %s\n", argv[2]);
        return 2;
    }
    bool ok = std::fputs(text, file) != EOF && std::fputc('\n', file) != EOF;
    std::free(text);
    ok = std::fclose(file) == 0 && ok;
    return ok ? 0 : cannot_write(argv[2]);
#endif
}
