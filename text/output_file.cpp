#include "text/output_file.h"  // [form]

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <iterator>

#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>
#endif

namespace text {
inline namespace PI_TEXT_WIDTH_NAMESPACE {  // [form]

namespace {

#ifdef _WIN32
constexpr int write_only = _O_WRONLY | _O_BINARY;  // [form]
constexpr int create = _O_CREAT;
constexpr int exclusive = _O_EXCL;
constexpr int no_wait = 0;

// [form] begin
using file_status = struct _stat;
#if PI_TEXT_WIDTH == 16
int status_of(file_name name, file_status *status) { return _wstat(name, status); }
int open_descriptor(file_name name, int flags) { return _wopen(name, flags, _S_IREAD | _S_IWRITE); }
#else
int status_of(file_name name, file_status *status) { return _stat(name, status); }
int open_descriptor(file_name name, int flags) { return _open(name, flags, _S_IREAD | _S_IWRITE); }
#endif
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
// Paths of a chain of links are held in static storage, not on the stack,
// which may be small.
char target_path[PATH_MAX];
// Set when the chain last followed passed through a link to a descriptor
// (/dev/stdout, /dev/fd/1, /proc/self/fd/1): such a name is written directly.
bool through_descriptor;

// Whether the link at path lies in the system's process folders.
bool process_link(const char *path)
{
    static char folder[PATH_MAX];
    const char *slash = std::strrchr(path, '/');
    const std::size_t keep = slash == nullptr ? 0 : static_cast<std::size_t>(slash - path) + 1;
    std::memcpy(folder, path, keep);
    folder[keep] = '\0';
    struct statfs system;
    return statfs(keep == 0 ? "." : folder, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

// The file that name's links lead to, as the system follows them: name
// itself when it is no link. Null, with errno set, when the chain is longer
// than the system follows (ELOOP) or a path too long.
const char *final_target(const char *name)
{
    static char target[PATH_MAX];
    const std::size_t length = std::strlen(name);
    if (length >= sizeof target_path) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    std::memcpy(target_path, name, length + 1);
    through_descriptor = false;
    // The system follows 40 links in one name: the 41st name of a chain is
    // still opened, a 41st link is not followed.
    for (int links = 0; links <= 40; links++) {
        const ssize_t n = readlink(target_path, target, sizeof target);
        if (n < 0)
            return target_path;
        through_descriptor = through_descriptor || process_link(target_path);
        const std::size_t size = static_cast<std::size_t>(n);
        // A relative target is taken from the link's own folder.
        const char *slash = std::strrchr(target_path, '/');
        const std::size_t keep =
            target[0] == '/' || slash == nullptr ? 0 : static_cast<std::size_t>(slash - target_path) + 1;
        if (size >= sizeof target || keep + size >= sizeof target_path) {
            errno = ENAMETOOLONG;
            return nullptr;
        }
        std::memcpy(target_path + keep, target, size);
        target_path[keep + size] = '\0';
    }
    errno = ELOOP;
    return nullptr;
}

// A name that stat finds missing but the exclusive create finds taken is a
// symbolic link to a missing name: /dev/stdout while standard output is
// closed is one. Opening it would create the link's last target, so that
// target is what is tried: the run counts it as missing, its own once made.
file_state check_link(const char *name)
{
    const char *target = final_target(name);
    return target == nullptr ? file_state::refused : try_create(target);
}

// A FIFO that the check opened, held until the digits' own open has been
// had, so that a reader waiting on it sees no end before the digits.
int held_fifo = -1;

// What the digits are written to, and what is left to do with it.
struct {
    bool replacing;                 // written to `temporary`, to be renamed to `target`
    bool created;                   // FILE itself was created by this run, at `target`
    char temporary[PATH_MAX + 16];  // the new file beside the target
    char target[PATH_MAX];
} output;

struct sigaction saved_actions[std::size(ending_signals)];
bool handled[std::size(ending_signals)];
sigset_t handled_set;

// Removes the new file with async-signal-safe calls only, then ends the
// program by the signal as it would have ended without this handler.
void on_ending_signal(int signal)
{
    unlink(output.temporary);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void hold_signals(bool hold)
{
    sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &handled_set, nullptr);
}

// While the new file exists the ending signals remove it first. A signal the
// program ignores stays ignored. Called with the signals held.
void set_handlers()
{
    for (std::size_t k = 0; k < std::size(ending_signals); k++) {
        handled[k] = false;
        if (sigaction(ending_signals[k], nullptr, &saved_actions[k]) != 0 || saved_actions[k].sa_handler == SIG_IGN)
            continue;
        // The others wait while one is handled.
        struct sigaction action = {};
        action.sa_handler = on_ending_signal;
        action.sa_mask = handled_set;
        handled[k] = sigaction(ending_signals[k], &action, nullptr) == 0;
    }
}

void restore_handlers()
{
    for (std::size_t k = 0; k < std::size(ending_signals); k++)
        if (handled[k])
            sigaction(ending_signals[k], &saved_actions[k], nullptr);
}

// Whether a new file in target's folder can take the place of target: not
// in a sticky folder, where only the owner of the file or of the folder may
// replace it (or a process that may act for any owner, taken to be root's).
bool replaceable(const char *target, const file_status &status)
{
    const char *slash = std::strrchr(target, '/');
    file_status folder;
    if (slash == nullptr) {
        if (status_of(".", &folder) != 0)
            return false;
    } else {
        const std::size_t keep = slash == target ? 1 : static_cast<std::size_t>(slash - target);
        char *path = output.temporary;
        std::memcpy(path, target, keep);
        path[keep] = '\0';
        if (status_of(path, &folder) != 0)
            return false;
    }
    const uid_t self = geteuid();
    return (folder.st_mode & S_ISVTX) == 0 || self == 0 || status.st_uid == self || folder.st_uid == self;
}

// Creates the new file beside target, named after it, with the mode and
// owner of status (existing) or the mode a new FILE gets; its descriptor, or
// -1 with errno set. The handlers are set once it exists.
int make_temporary(const char *target, const file_status *status)
{
    const char *slash = std::strrchr(target, '/');
    const std::size_t folder = slash == nullptr ? 0 : static_cast<std::size_t>(slash - target) + 1;
    const char *base = target + folder;
    // Named after the target where the name has room, else shortly.
    const std::size_t base_length = std::strlen(base);
    const char *stem = base_length + 7 <= NAME_MAX ? base : "pi";
    const std::size_t stem_length = stem == base ? base_length : 2;
    if (folder + stem_length + 8 > sizeof output.temporary) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(output.temporary, target, folder);
    std::memcpy(output.temporary + folder, stem, stem_length);
    std::memcpy(output.temporary + folder + stem_length, ".XXXXXX", 8);

    sigemptyset(&handled_set);
    for (int signal : ending_signals)
        sigaddset(&handled_set, signal);
    hold_signals(true);
    const int made = mkostemp(output.temporary, O_CLOEXEC);
    if (made < 0) {
        const int saved = errno;
        hold_signals(false);
        errno = saved;
        return -1;
    }
    output.replacing = true;
    set_handlers();
    hold_signals(false);

    const int fd = above_standard(made);
    bool ok = fd >= 0;
    if (ok && status != nullptr) {
        // The owner where the process may set it, the group at least where
        // it may not; then the mode, which a change of owner may have cut.
        if (fchown(fd, status->st_uid, status->st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), status->st_gid) != 0) {
            // The new file keeps this process's owner.
        }
        ok = fchmod(fd, status->st_mode & 07777) == 0;
    } else if (ok) {
        const mode_t mask = umask(0);
        umask(mask);
        ok = fchmod(fd, 0666 & ~mask) == 0;
    }
    if (!ok) {
        const int saved = errno;
        if (fd >= 0)
            close(fd);
        discard_output();
        errno = saved;
        return -1;
    }
    return fd;
}
#else
// A FILE that the run created, removed again after a failure.
bool output_created;
file_name created_name;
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
#if defined(_WIN32) && PI_TEXT_WIDTH == 16
    return _wunlink(name);
#elif defined(_WIN32)
    return _unlink(name);
#else
    return unlink(name);
#endif
}
// [form] end

// An existing FILE is opened without emptying it and closed again, a missing
// one is created and removed at once, so that no failure later, a signal
// included, leaves a new FILE behind. A FIFO is opened without waiting: with
// no reader yet the system says so (ENXIO), and the open after the
// computation waits for one as before; with one, the FIFO is held open.
file_state check_file(file_name name)
{
    file_status status;
    const bool exists = status_of(name, &status) == 0;
#ifndef _WIN32
    if (exists && S_ISFIFO(status.st_mode)) {
        const int fd = open_file(name, write_only | no_wait);
        if (fd < 0 && errno != ENXIO)
            return file_state::refused;
        if (held_fifo >= 0)
            close(held_fifo);
        held_fifo = fd;
        return file_state::present;
    }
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
#ifndef _WIN32
    if (held_fifo >= 0) {
        close(held_fifo);
        held_fifo = -1;
    }
#endif
    return fd;
}

int open_output(file_name name, file_state state)
{
#ifndef _WIN32
    output.replacing = false;
    output.created = false;
    const char *target = final_target(name);
    if (target != nullptr && !through_descriptor) {
        file_status status;
        const bool exists = status_of(target, &status) == 0;
        if (exists ? S_ISREG(status.st_mode) && replaceable(target, status) : errno == ENOENT) {
            std::memcpy(output.target, target, std::strlen(target) + 1);
            const int fd = make_temporary(target, exists ? &status : nullptr);
            // A folder that takes no new file: FILE itself is written. Any
            // other failure, a full disk say, is the run's.
            if (fd >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS && errno != ENAMETOOLONG))
                return fd;
        }
    }
    const int fd = open_for_output(name, state, &output.created);
    if (output.created) {
        const char *made = final_target(name);
        if (made != nullptr)
            std::memcpy(output.target, made, std::strlen(made) + 1);
        else
            output.created = false;
    }
    return fd;
#else
    created_name = name;
    return open_for_output(name, state, &output_created);
#endif
}

bool out_of_room(int error)
{
#ifdef _WIN32
    return error == ENOSPC;
#else
    return error == ENOSPC || error == EDQUOT;
#endif
}

file_name output_name(file_name name)
{
#ifndef _WIN32
    return output.replacing ? output.temporary : name;
#else
    return name;
#endif
}

bool sync_output(int fd)
{
#ifndef _WIN32
    return !output.replacing || fsync(fd) == 0;
#else
    (void)fd;
    return true;
#endif
}

bool commit_output()
{
#ifndef _WIN32
    if (!output.replacing)
        return true;
    hold_signals(true);
    const bool renamed = rename(output.temporary, output.target) == 0;
    const int saved = errno;
    if (!renamed)
        unlink(output.temporary);
    output.replacing = false;
    restore_handlers();
    hold_signals(false);
    errno = saved;
    return renamed;
#else
    return true;
#endif
}

void discard_output()
{
#ifndef _WIN32
    const int saved = errno;
    if (output.replacing) {
        hold_signals(true);
        unlink(output.temporary);
        output.replacing = false;
        restore_handlers();
        hold_signals(false);
    } else if (output.created) {
        unlink(output.target);
        output.created = false;
    }
    errno = saved;
#else
    if (output_created)
        remove_file(created_name);
    output_created = false;
#endif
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

}  // namespace PI_TEXT_WIDTH_NAMESPACE  // [form]
}  // namespace text
