/*
 * Runs a program as a child process and gathers what it wrote to standard output and standard
 * error together with its exit code. The argument and environment arrays are built before the
 * fork, the child then sets up its descriptors, folder and limits and executes the program, while
 * the parent drains both pipes until they end or time runs out, and only then reaps it. A layer
 * above repeats a run whose result bears the marks of a Wine failure. The environment builders
 * return complete lists, since the child gets exactly the entries it is handed and inherits none.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <regex>
#include <stdexcept>

extern char **environ;

namespace pitest {

namespace {

// The array of pointers that exec takes, ending in a null pointer.
std::vector<char *> pointers(const std::vector<std::string> &strings)
{
    // The result points into the given strings, so they must stay alive and unchanged until exec
    // has run. The cast is needed because exec takes char * though it leaves the text alone.
    std::vector<char *> p;
    for (const std::string &s : strings)
        p.push_back(const_cast<char *>(s.c_str()));
    p.push_back(nullptr);
    return p;
}

void close_all(std::initializer_list<int> fds)
{
    for (int fd : fds)
        close(fd);
}

void note(const char *text)
{
    const ssize_t written = write(2, text, std::strlen(text));
    (void)written;  // nothing more to do for a note that cannot be written
}

// Ends the child before its program runs. Between fork and exec a child of a
// threaded process may only make async-signal-safe calls (another thread may
// have held a lock at the fork), so the note is made of fixed strings.
[[noreturn]] void cannot_start(const char *what, int code)
{
    // errno is read before the first note, whose write could change it. The name is a fixed string
    // such as ENOENT, and null for a number without a name.
    const char *error = strerrorname_np(errno);
    note("child: ");
    note(what);
    note(": ");
    note(error != nullptr ? error : "unknown error");
    note("\n");
    // _exit, unlike exit, neither runs exit handlers nor flushes stdio buffers copied from the
    // parent, which would otherwise be written twice.
    _exit(code);
}

// "LC_ALL=C" gives "LC_ALL"; an entry without "=" is its own name.
std::string name_of(const std::string &entry)
{
    return entry.substr(0, entry.find('='));
}

}  // namespace

// Throws when a pipe, the fork or poll fails. A failure in the child before its program runs comes
// back as an ordinary result instead, with code 126 or 127.
Result run_child(const Child &child)
{
    // Everything the child needs is made before the fork.
    std::vector<char *> args = pointers(child.argv);
    std::vector<char *> envp = pointers(child.env);
    const std::string dir = child.cwd.string();
    const struct rlimit limit = {child.address_space, child.address_space};
    const struct rlimit stack_limit = {child.stack, child.stack};

    // Close-on-exec, so that children started by other threads meanwhile do
    // not hold these pipes open.
    int out_pipe[2], err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        close_all({out_pipe[0], out_pipe[1]});
        throw std::runtime_error("pipe2 failed");
    }

    const pid_t pid = fork();
    if (pid < 0) {
        close_all({out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]});
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        // Standard error first, so that the notes of later failures reach it.
        if (dup2(err_pipe[1], 2) < 0)
            _exit(126);
        if (chdir(dir.c_str()) != 0)
            cannot_start("chdir", 126);
        switch (child.stdout_to) {
        case Stdout::pipe:
            if (dup2(out_pipe[1], 1) < 0)
                cannot_start("dup2", 126);
            break;
        case Stdout::closed:
            close(1);
            break;
        case Stdout::full: {
            const int fd = open("/dev/full", O_WRONLY);
            if (fd < 0 || dup2(fd, 1) < 0)
                cannot_start("/dev/full", 126);
            close(fd);
            break;
        }
        }
        // The limits come after the other set-up, just before exec, which keeps them for the
        // program. Zero leaves the inherited limit.
        if (child.address_space != 0 && setrlimit(RLIMIT_AS, &limit) != 0)
            cannot_start("setrlimit", 126);
        if (child.stack != 0 && setrlimit(RLIMIT_STACK, &stack_limit) != 0)
            cannot_start("setrlimit", 126);
        execvpe(args[0], args.data(), envp.data());
        cannot_start(args[0], errno == ENOMEM ? 127 : 126);
    }
    // The parent must drop its write ends: while it held them, the reads below would never meet
    // the end of the stream.
    close_all({out_pipe[1], err_pipe[1]});

    Result r{};
    // Both pipes are watched at once, because a child blocked on one full pipe would never finish
    // the other.
    struct pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string *sinks[2] = {&r.out, &r.err};
    const bool timed = child.time_limit.count() > 0;
    const auto deadline = std::chrono::steady_clock::now() + child.time_limit;
    bool killed = false, poll_failed = false;
    for (int open_count = 2; open_count > 0;) {
        // -1 makes poll wait without limit, for a child with no time limit.
        int wait_ms = -1;
        if (timed) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                killed = true;
                break;
            }
            wait_ms = static_cast<int>(left.count());
        }
        if (poll(fds, 2, wait_ms) < 0) {
            if (errno == EINTR)
                continue;
            poll_failed = true;
            break;
        }
        for (int i = 0; i < 2; i++) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buf[65536];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else {
                // A finished pipe gets descriptor -1, which poll skips, so the loop goes on with
                // the other one alone.
                close(fds[i].fd);
                fds[i].fd = -1;
                open_count--;
            }
        }
    }
    if (killed || poll_failed)
        kill(pid, SIGKILL);
    for (const struct pollfd &f : fds)
        if (f.fd >= 0)
            close(f.fd);

    int status = 0;
    // The child is reaped on the failure paths too, before anything is thrown, so that no zombie
    // is left.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (poll_failed)
        throw std::runtime_error("poll failed");
    if (killed)
        r.err += "[killed: time limit]";
    // Death by a signal is reported as shells do: SIGKILL, 9, gives 137.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// All the signs must agree: code 1, empty standard error, an end within half a second, and exactly
// two lines of output, the second with the known prefix, followed by at most one empty line. A
// slower run or one with further output counts as the program's own result.
bool wine_start_failure(const Result &r, std::chrono::steady_clock::duration took)
{
    static const std::string second_start = "ShellExecuteEx failed: ";
    if (r.code != 1 || !r.err.empty() || took >= std::chrono::milliseconds(500))
        return false;
    const std::size_t first_end = r.out.find('\n');
    if (first_end == std::string::npos || r.out.compare(first_end + 1, second_start.size(), second_start) != 0)
        return false;
    const std::size_t second_end = r.out.find('\n', first_end + 1);
    if (second_end == std::string::npos)
        return false;
    const std::string rest = r.out.substr(second_end + 1);
    return rest.empty() || rest == "\n" || rest == "\r\n";
}

// The whole of standard error must be this one line; any text of the program's own beside it makes
// the match fail. The exit code is not looked at.
bool wine_exit_failure(const Result &r)
{
    static const std::regex line(
        "Inconsistency detected by ld\\.so: dl-fini\\.c: [0-9]+: _dl_fini: Assertion .* failed!\n?");
    return std::regex_match(r.err, line);
}

Result run_child_restarting(const Child &child, int restarts, std::ostream &log,
                            const std::function<void()> &before_rerun)
{
    // With restarts at 2 there are up to three runs, and the third is returned unexamined.
    for (int restart = 1;; restart++) {
        const auto start = std::chrono::steady_clock::now();
        Result r = run_child(child);
        if (restart > restarts)
            return r;
        if (wine_start_failure(r, std::chrono::steady_clock::now() - start)) {
            const std::size_t first_end = r.out.find('\n');
            // The second line without its line end; wine_start_failure has already made sure that
            // both newlines exist.
            std::string reason = r.out.substr(first_end + 1, r.out.find('\n', first_end + 1) - first_end - 1);
            if (!reason.empty() && reason.back() == '\r')
                reason.pop_back();
            log << "Wine failed to start the program (" << reason << "), started again (" << restart << " of "
                << restarts << ")\n"
                << std::flush;
        } else if (wine_exit_failure(r)) {
            std::string reason = r.err;
            if (!reason.empty() && reason.back() == '\n')
                reason.pop_back();
            log << "Wine failed as the program ended (" << reason << "), started again (" << restart << " of "
                << restarts << ")\n"
                << std::flush;
            // Only this branch restores the surroundings, as here the program may have run and
            // left its files behind.
            if (before_rerun)
                before_rerun();
        } else {
            return r;
        }
    }
}

// An entry of extra takes the place of an inherited one of the same name, so no name is doubled;
// within extra, the later entry wins.
std::vector<std::string> environment_with(const std::vector<std::string> &extra)
{
    std::vector<std::string> env;
    for (char **e = environ; *e != nullptr; e++)
        env.push_back(*e);
    for (const std::string &entry : extra) {
        const auto same_name = std::find_if(env.begin(), env.end(), [&](const std::string &old) {
            return name_of(old) == name_of(entry);
        });
        if (same_name != env.end())
            *same_name = entry;
        else
            env.push_back(entry);
    }
    return env;
}

// Inherited locale settings are dropped before extra is appended, so any locale entry in the
// result comes from extra.
std::vector<std::string> environment_without_locale(const std::vector<std::string> &extra)
{
    std::vector<std::string> env;
    for (char **e = environ; *e != nullptr; e++) {
        const std::string entry = *e;
        const bool locale = entry.rfind("LANG=", 0) == 0 || entry.rfind("LANGUAGE=", 0) == 0 ||
                            entry.rfind("LC_", 0) == 0;
        if (!locale)
            env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

}  // namespace pitest
