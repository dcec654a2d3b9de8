// pi_stream: writes the digit text for #DIGITS digits of pi to standard
// output or into FILE. Built with PI_QUIET it is pi_stream_quiet, which
// computes the same text and drops it.
//
// usage: pi #DIGITS [FILE]
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <string>

#ifndef PI_QUIET
#include <fstream>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif
#endif

#include "stream/digit_count.h"
#include "stream/pidigitstring.h"
#include "stream/sweep_paths.h"  // max_digit_count
#ifndef PI_QUIET
#include "stream/output_file.h"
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

// The decimal text of a macro's number, for a literal.
#define PI_DECIMAL(number) PI_DECIMAL_TOKEN(number)
#define PI_DECIMAL_TOKEN(number) #number

#ifdef PI_QUIET
#define PI_PROGRAM "pi_stream_quiet"
#else
#define PI_PROGRAM "pi_stream"
#endif

static const char help_text[] =
    "usage: " PI_PROGRAM " #DIGITS [FILE]\n"
#ifdef PI_QUIET
    "Computes the same digits as pi_stream #DIGITS (0 to " PI_DECIMAL(PI_STREAM_MAX_DIGIT_COUNT) ") and discards\n"
    "them: nothing is written when it succeeds, and FILE is never opened.\n"
#else
    "Writes 0 and the first #DIGITS digits of pi (0 to " PI_DECIMAL(PI_STREAM_MAX_DIGIT_COUNT) "), then a line\n"
    "end, to standard output, or into FILE, which is created, or emptied once\n"
    "the digits are ready.\n"
#endif
    "  " PI_PROGRAM " --help     shows this text\n"
    "  " PI_PROGRAM " --version  shows the version\n"
    "The manual: man " PI_PROGRAM "\n";

static const char version_text[] = PI_PROGRAM " (pi-spigot) " PI_VERSION "\n";

static int cannot_write(const char *name)
{
    std::cerr << "Cannot write " << name << std::endl;
    return 2;
}

// --help and --version: text on standard output, exit code 0.
static int show(const char *text)
{
    std::cout << text << std::flush;
    return std::cout ? 0 : cannot_write("standard output");
}

#ifndef PI_QUIET
namespace {

using stream::file_state;

#ifdef _WIN32
// The file stream gets its descriptor from the run-time, which keeps 0 to 2
// for the standard streams even when they are closed.
class standard_descriptors_held {
public:
    standard_descriptors_held() {}
};
#else
// While it lives, each closed standard descriptor (0 to 2) is held by a
// stand-in, so that the file stream, which takes the lowest free descriptor,
// cannot open FILE on one of them: a closed standard stream stays closed, and
// what is written to it (a message, say) never lands in FILE. The stand-in is
// the root folder, which cannot be opened for writing: a name that leads to
// a held descriptor (/dev/stdout while standard output is closed) fails to
// open, as it does without the stand-in, where the check before the
// computation has refused it already. The stand-ins are closed again at the
// end.
class standard_descriptors_held {
public:
    standard_descriptors_held()
    {
        for (int fd = 0; fd <= 2; fd++) {
            if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
                continue;
            // The lowest free descriptor is fd: those below it are taken.
            const int stand_in = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (stand_in == fd)
                held_[fd] = true;
            else if (stand_in >= 0)
                close(stand_in);
        }
    }
    ~standard_descriptors_held()
    {
        const int saved = errno;
        for (int fd = 0; fd <= 2; fd++)
            if (held_[fd])
                close(fd);
        errno = saved;
    }
    standard_descriptors_held(const standard_descriptors_held &) = delete;
    standard_descriptors_held &operator=(const standard_descriptors_held &) = delete;

private:
    bool held_[3] = {false, false, false};
};
#endif

int cannot_open(const char *name)
{
    if (errno == ENOMEM)
        memory_exhausted();
    std::cerr << "Cannot open " << name << std::endl;
    return 2;
}

}  // namespace
#endif

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::cerr << "usage: pi #DIGITS [FILE]" << std::endl;
        return 1;
    }
    if (std::strcmp(argv[1], "--help") == 0)
        return show(help_text);
    if (std::strcmp(argv[1], "--version") == 0)
        return show(version_text);
    std::optional<int32_t> n = stream::parse_digit_count(argv[1]);
    if (!n) {
        std::cerr << "Invalid # digits: " << argv[1] << std::endl;
        return 3;
    }

#ifndef PI_QUIET
    // FILE is checked now, so that a name that cannot be opened costs no
    // computing time; it is opened, and emptied, only after the computation.
    file_state state = file_state::present;
    if (argc > 2) {
        errno = 0;
        state = stream::check_file(argv[2]);
        if (state == file_state::refused)
            return cannot_open(argv[2]);
    }
#endif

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

    // The file is opened only now, after the computation (output_file.h): a
    // new file beside FILE, or FILE itself, created here first when missing,
    // so that it is known to be this run's own. Its descriptor stays open for
    // the sync once the stream is closed. The stream's buffer is given to it
    // beforehand: the stream would otherwise ask for it only after opening
    // the file, and a want of memory would then leave FILE empty.
    errno = 0;
    const int fd = stream::open_output(argv[2], state);
    if (fd < 0)
        return stream::out_of_room(errno) ? cannot_write(argv[2]) : cannot_open(argv[2]);
    static char file_buffer[BUFSIZ];
    std::ofstream file;
    file.rdbuf()->pubsetbuf(file_buffer, sizeof file_buffer);
    errno = 0;
    {
        const standard_descriptors_held held;
        file.open(stream::output_name(argv[2]));
    }
    if (!file) {
        const int error = errno;
        stream::close_descriptor(fd);
        stream::discard_output();
        errno = error;
        return cannot_open(argv[2]);
    }
    file << text << std::endl;
    // The state keeps a failed write or flush; close adds its own failure.
    file.close();
    bool ok = !file.fail();
    ok = stream::sync_output(fd) && ok;
    ok = stream::close_descriptor(fd) == 0 && ok;
    // A file that this run made is not left behind half written; FILE is
    // replaced only once every byte is in the new file.
    if (!ok)
        stream::discard_output();
    if (!ok || !stream::commit_output())
        return cannot_write(argv[2]);
    return 0;
#endif
}
