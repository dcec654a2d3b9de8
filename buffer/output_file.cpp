#include "buffer/output_file.h"  // [form]

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace buffer {

namespace {

#ifdef _WIN32
constexpr int write_only = _O_WRONLY;  // [form]
constexpr int create = _O_CREAT;
constexpr int exclusive = _O_EXCL;
constexpr int no_wait = 0;

// [form] begin
using file_status = struct _stat;
int status_of(file_name name, file_status *status) { return _stat(name, status); }
int open_descriptor(file_name name, int flags) { return _open(name, flags, _S_IREAD | _S_IWRITE); }
// [form] end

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

using file_status = struct stat;
int status_of(file_name name, file_status *status) { return stat(name, status); }
int open_descriptor(file_name name, int flags) { return open(name, flags, 0666); }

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

// Opens name on a descriptor above the three standard ones. A file created
// (exclusive) but not kept is removed.
int open_file(file_name name, int flags)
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

// Creates name (exclusive) and removes it again: whether a missing file can
// be made there.
file_state try_create(file_name name)
{
    const int fd = open_file(name, write_only | create | exclusive);
    if (fd < 0)
        return file_state::refused;
    close_descriptor(fd);
    remove_file(name);
    return file_state::missing;
}

#ifndef _WIN32
// A name that stat finds missing but the exclusive create finds taken is a
// symbolic link to a missing name: /dev/stdout while standard output is
// closed is one. Opening it would create the link's last target, so that
// target is what is tried. Paths of the chain are held in static storage,
// not on the stack, which may be small.
file_state check_link(const char *name)
{
    static char path[PATH_MAX];
    static char target[PATH_MAX];
    const std::size_t length = std::strlen(name);
    if (length >= sizeof path)
        return file_state::refused;
    std::memcpy(path, name, length + 1);
    // As many links as the system follows in one name.
    for (int links = 0; links < 40; links++) {
        const ssize_t n = readlink(path, target, sizeof target);
        if (n < 0)
            return try_create(path) == file_state::missing ? file_state::present : file_state::refused;
        const std::size_t size = static_cast<std::size_t>(n);
        // A relative target is taken from the link's own folder.
        const char *slash = std::strrchr(path, '/');
        const std::size_t keep = target[0] == '/' || slash == nullptr ? 0 : static_cast<std::size_t>(slash - path) + 1;
        if (size >= sizeof target || keep + size >= sizeof path)
            return file_state::refused;
        std::memcpy(path + keep, target, size);
        path[keep + size] = '\0';
    }
    errno = ELOOP;
    return file_state::refused;
}
#endif

}  // namespace

int close_descriptor(int fd)
{
#ifdef _WIN32
    return _close(fd);
#else
    return close(fd);
#endif
}

// [form] begin
int remove_file(file_name name)
{
#ifdef _WIN32
    return _unlink(name);
#else
    return unlink(name);
#endif
}
// [form] end

// An existing FILE is opened without emptying it and closed again, a missing
// one is created and removed at once, so that no failure later, a signal
// included, leaves a new FILE behind. A FIFO is not opened: that would wait
// for a reader, which the open after the computation does as before.
file_state check_file(file_name name)
{
    file_status status;
    const bool exists = status_of(name, &status) == 0;
#ifndef _WIN32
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
    const file_state made = try_create(name);
    if (made == file_state::missing || errno != EEXIST)
        return made;
#ifdef _WIN32
    // Made by another since the stat.
    return file_state::present;
#else
    return check_link(name);
#endif
}

int open_for_output(file_name name, file_state state, bool *created)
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
    return fd;
}

bool empty_file(int fd)
{
#ifdef _WIN32
    struct _stat status;
    return _fstat(fd, &status) != 0 || (status.st_mode & _S_IFREG) == 0 || _chsize(fd, 0) == 0;
#else
    struct stat status;
    return fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || ftruncate(fd, 0) == 0;
#endif
}

}  // namespace buffer
