// pi_buffer: writes the digit text for #DIGITS digits of pi to standard
// output or into FILE. Built with PI_QUIET it is pi_buffer_quiet, which
// computes the same text and drops it.
//
// usage: pi #DIGITS [FILE]
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef PI_QUIET
#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif
#endif

#include "buffer/digit_count.h"
#include "buffer/spigot_digits.h"
#ifndef PI_QUIET
#include "buffer/progress.h"
#endif

#ifdef PI_QUIET
#define PI_PROGRAM "pi_buffer_quiet"
#else
#define PI_PROGRAM "pi_buffer"
#endif

static const char help_text[] =
    "usage: " PI_PROGRAM " #DIGITS [FILE]\n"
#ifdef PI_QUIET
    "Computes the same digits as pi_buffer #DIGITS (0 to 16953818) and discards\n"
    "them: nothing is written when it succeeds, and FILE is never opened.\n"
#else
    "Writes 0 and the first #DIGITS digits of pi (0 to 16953818), then a line\n"
    "end, to standard output, or into FILE, which is created, or emptied once\n"
    "the digits are ready.\n"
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

// What the check before the computation found out about FILE.
enum class file_state { missing, present, refused };

#ifdef _WIN32
constexpr int write_only = _O_WRONLY;
constexpr int create = _O_CREAT;
constexpr int exclusive = _O_EXCL;
constexpr int no_wait = 0;

int open_descriptor(const char *name, int flags)
{
    return _open(name, flags, _S_IREAD | _S_IWRITE);
}

int close_descriptor(int fd) { return _close(fd); }
int remove_file(const char *name) { return _unlink(name); }

// The run-time keeps descriptors 0 to 2 for the standard streams even when
// they are closed; should it hand one out, FILE moves above them all the same.
int above_standard(int fd)
{
    int low[3];
    int held = 0;
    while (fd >= 0 && fd <= 2) {
        low[held++] = fd;
        fd = _dup(fd);
    }
    const int saved = errno;
    while (held > 0)
        _close(low[--held]);
    errno = saved;
    return fd;
}
#else
constexpr int write_only = O_WRONLY | O_CLOEXEC | O_NOCTTY;
constexpr int create = O_CREAT;
constexpr int exclusive = O_EXCL;
constexpr int no_wait = O_NONBLOCK;

int open_descriptor(const char *name, int flags)
{
    return open(name, flags, 0666);
}

int close_descriptor(int fd) { return close(fd); }
int remove_file(const char *name) { return unlink(name); }

int above_standard(int fd)
{
    if (fd < 0 || fd > 2)
        return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    const int saved = errno;
    close(fd);
    errno = saved;
    return moved;
}
#endif

// Opens name on a descriptor above the three standard ones: a closed
// standard stream stays closed, and what is written to it (a message, say)
// never lands in FILE. A file created (exclusive) but not kept is removed.
int open_file(const char *name, int flags)
{
    const int opened = open_descriptor(name, flags);
    const int fd = above_standard(opened);
    if (opened >= 0 && fd < 0 && (flags & exclusive) != 0) {
        const int saved = errno;
        remove_file(name);
        errno = saved;
    }
    return fd;
}

// Finds out, before the computation, whether FILE can be opened for writing,
// and leaves it as it was: an existing FILE is opened without emptying it and
// closed again, a missing one is created and removed at once, so that no
// failure later, a signal included, leaves a new FILE behind. A FIFO is not
// opened: that would wait for a reader, which the open after the computation
// does as before. A symbolic link to nothing is left to that open as well.
file_state check_file(const char *name)
{
#ifdef _WIN32
    struct _stat status;
    const bool exists = _stat(name, &status) == 0;
#else
    struct stat status;
    const bool exists = stat(name, &status) == 0;
    if (exists && S_ISFIFO(status.st_mode))
        return file_state::present;
#endif
    if (exists || errno != ENOENT) {
        const int fd = open_file(name, write_only | no_wait);
        if (fd < 0)
            return file_state::refused;
        close_descriptor(fd);
        return file_state::present;
    }
    const int fd = open_file(name, write_only | create | exclusive);
    if (fd >= 0) {
        close_descriptor(fd);
        remove_file(name);
        return file_state::missing;
    }
    return errno == EEXIST ? file_state::present : file_state::refused;
}

// Opens FILE for the digits: created when the check found it missing (then
// *created is set), else opened and emptied, as fopen's "w" does. Emptied
// only once the stream is had, so that a want of memory for it changes
// nothing. Null, with errno set, when that fails.
std::FILE *open_for_digits(const char *name, file_state state, bool *created)
{
    int fd = -1;
    *created = false;
    if (state == file_state::missing) {
        fd = open_file(name, write_only | create | exclusive);
        *created = fd >= 0;
    }
    // Present, or made by another since the check.
    if (fd < 0 && (state != file_state::missing || errno == EEXIST))
        fd = open_file(name, write_only | create);
    if (fd < 0)
        return nullptr;
#ifdef _WIN32
    std::FILE *file = _fdopen(fd, "w");
#else
    std::FILE *file = fdopen(fd, "w");
#endif
    bool emptied = true;
    if (file != nullptr && !*created) {
#ifdef _WIN32
        struct _stat status;
        emptied = _fstat(fd, &status) != 0 || (status.st_mode & _S_IFREG) == 0 || _chsize(fd, 0) == 0;
#else
        struct stat status;
        emptied = fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || ftruncate(fd, 0) == 0;
#endif
    }
    if (file == nullptr || !emptied) {
        const int saved = errno;
        if (file != nullptr)
            std::fclose(file);
        else
            close_descriptor(fd);
        if (*created)
            remove_file(name);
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
        state = check_file(argv[2]);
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

    bool created;
    errno = 0;
    std::FILE *file = open_for_digits(argv[2], state, &created);
    if (file == nullptr) {
        std::free(text);
        return cannot_open(argv[2], errno);
    }
    bool ok = std::fputs(text, file) != EOF && std::fputc('\n', file) != EOF;
    std::free(text);
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        // A FILE that this run made is not left behind half written.
        if (created)
            remove_file(argv[2]);
        return cannot_write(argv[2]);
    }
    return 0;
#endif
}
