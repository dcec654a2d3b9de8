// pi_buffer: writes the digit text for #DIGITS digits of pi to standard
// output or into FILE. Built with PI_QUIET it is pi_buffer_quiet, which
// computes the same text and drops it.
//
// usage: pi #DIGITS [FILE]
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>


#include "buffer/digit_count.h"
#include "buffer/spigot_digits.h"
#include "buffer/sweep_paths.h"  // max_digit_count
#ifndef PI_QUIET
#include "buffer/output_file.h"
#include "buffer/progress.h"
#endif

// The decimal text of a macro's number, for a literal.
#define PI_DECIMAL(number) PI_DECIMAL_TOKEN(number)
#define PI_DECIMAL_TOKEN(number) #number

#ifdef PI_QUIET
#define PI_PROGRAM "pi_buffer_quiet"
#else
#define PI_PROGRAM "pi_buffer"
#endif

static const char help_text[] =
    "usage: " PI_PROGRAM " #DIGITS [FILE]\n"
#ifdef PI_QUIET
    "Computes the same digits as pi_buffer #DIGITS (0 to " PI_DECIMAL(PI_BUFFER_MAX_DIGIT_COUNT) ") and discards\n"
    "them: nothing is written when it succeeds, and FILE is never opened.\n"
#else
    "Writes 0 and the first #DIGITS digits of pi (0 to " PI_DECIMAL(PI_BUFFER_MAX_DIGIT_COUNT) "), then a line\n"
    "end, to standard output, or into FILE, which is created, or emptied once\n"
    "the digits are ready. Nines still held at the end are left out: for the\n"
    "counts to 20000, up to 6 digits fewer.\n"
#endif
    "  " PI_PROGRAM " --help     shows this text\n"
    "  " PI_PROGRAM " --version  shows the version\n"
    "The manual: man " PI_PROGRAM "\n";

static const char version_text[] = PI_PROGRAM " (pi-spigot) " PI_VERSION "\n";

static int cannot_write(const char *name)
{
    std::fprintf(stderr, "Cannot write %s\n", name);
    return 2;
}

// --help and --version: text on standard output, exit code 0.
static int show(const char *text)
{
    const bool ok = std::fputs(text, stdout) != EOF;
    return std::fflush(stdout) == 0 && ok ? 0 : cannot_write("standard output");
}

#ifndef PI_QUIET
namespace {

using buffer::file_state;

// Opens the file for the digits (output_file.h): a new file beside FILE, or
// FILE itself, created when the check found it missing, else opened and
// emptied, as fopen's "w" does. Emptied only once the stream is had, so that
// a want of memory for it changes nothing. Null, with errno set, when that
// fails.
std::FILE *open_for_digits(const char *name, file_state state)
{
    const int fd = buffer::open_output(name, state);
    if (fd < 0)
        return nullptr;
#ifdef _WIN32
    std::FILE *file = _fdopen(fd, "w");
#else
    std::FILE *file = fdopen(fd, "w");
#endif
    const bool emptied = file != nullptr && buffer::empty_file(fd);
    if (!emptied) {
        const int saved = errno;
        if (file != nullptr)
            std::fclose(file);
        else
            buffer::close_descriptor(fd);
        buffer::discard_output();
        errno = saved;
        return nullptr;
    }
    return file;
}

int cannot_open(const char *name, int error)
{
    if (error == ENOMEM) {
        // The stream itself could not be had; FILE is as it was.
        std::fprintf(stderr, "Out of memory\n");
        return 4;
    }
    std::fprintf(stderr, "Cannot open %s\n", name);
    return 2;
}

}  // namespace
#endif

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: pi #DIGITS [FILE]");
        return 1;
    }
    if (std::strcmp(argv[1], "--help") == 0)
        return show(help_text);
    if (std::strcmp(argv[1], "--version") == 0)
        return show(version_text);
    int32_t n;
    if (!buffer::parse_digit_count(argv[1], &n)) {
        std::fprintf(stderr, "Invalid # digits: %s\n", argv[1]);
        return 3;
    }

#ifndef PI_QUIET
    // FILE is checked now, so that a name that cannot be opened costs no
    // computing time; it is opened, and emptied, only after the computation.
    file_state state = file_state::present;
    if (argc > 2) {
        errno = 0;
        state = buffer::check_file(argv[2]);
        if (state == file_state::refused)
            return cannot_open(argv[2], errno);
    }
#endif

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

    errno = 0;
    std::FILE *file = open_for_digits(argv[2], state);
    if (file == nullptr) {
        const int error = errno;
        std::free(text);
        return buffer::out_of_room(error) ? cannot_write(argv[2]) : cannot_open(argv[2], error);
    }
    bool ok = std::fputs(text, file) != EOF && std::fputc('\n', file) != EOF;
    std::free(text);
    ok = std::fflush(file) == 0 && ok;
#ifdef _WIN32
    ok = buffer::sync_output(_fileno(file)) && ok;
#else
    ok = buffer::sync_output(fileno(file)) && ok;
#endif
    ok = std::fclose(file) == 0 && ok;
    // A file that this run made is not left behind half written; FILE is
    // replaced only once every byte is in the new file.
    if (!ok)
        buffer::discard_output();
    if (!ok || !buffer::commit_output())
        return cannot_write(argv[2]);
    return 0;
#endif
}
