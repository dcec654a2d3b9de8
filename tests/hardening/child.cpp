/*
 * Starts a program in a given folder and environment, captures both output streams and the exit
 * code, and offers helpers to fill, list and remove a scratch folder. A test typically makes a
 * ScratchFolder, passes its path to run_child as the working directory and then inspects it with
 * folder_contents. System calls that fail in the parent throw, while setup failures in the child
 * show up as exit code 126.
 */
#include "child.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>

// POSIX leaves it to the program to declare this variable.
extern char **environ;

namespace fs = std::filesystem;

namespace hardening {

std::vector<std::string> environment_without_locale(const std::vector<std::string> &extra)
{
    std::vector<std::string> env;
    for (char **e = environ; *e != nullptr; e++) {
        const std::string entry = *e;
        // "LC_" has no equals sign, so it covers LC_ALL, LC_CTYPE and the rest.
        const bool locale = entry.rfind("LANG=", 0) == 0 || entry.rfind("LANGUAGE=", 0) == 0 ||
                            entry.rfind("LC_", 0) == 0;
        if (!locale)
            env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// argv must not be empty, and its first entry must be a path, since execve does not search PATH; a
// relative one is resolved from cwd. An address_space of 0 sets no limit.
Outcome run_child(const std::vector<std::string> &argv, const fs::path &cwd,
                  const std::vector<std::string> &env, std::size_t address_space)
{
    // Everything the child needs is made before the fork: between fork and
    // exec a child of a threaded process may only make plain system calls.
    auto pointers = [](const std::vector<std::string> &strings) {
        std::vector<char *> p;
        // Taken by reference: the pointers lead into the caller's strings, which must outlive the
        // exec.
        for (const std::string &s : strings)
            p.push_back(const_cast<char *>(s.c_str()));
        p.push_back(nullptr);
        return p;
    };
    std::vector<char *> args = pointers(argv);
    std::vector<char *> envp = pointers(env);
    const std::string dir = cwd.string();
    const struct rlimit limit = {address_space, address_space};

    // Close-on-exec, so that children started by other threads meanwhile do
    // not hold these pipes open.
    int out_pipe[2], err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");

    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // The duplicates made by dup2 do not inherit close-on-exec, so descriptors 1 and 2 survive
        // the exec.
        if (chdir(dir.c_str()) != 0 || dup2(out_pipe[1], 1) < 0 || dup2(err_pipe[1], 2) < 0)
            _exit(126);
        if (address_space != 0 && setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(126);
        execve(args[0], args.data(), envp.data());
        // The system refused to start the program for want of memory, as
        // the loader does with exit code 127 once the program is mapped.
        _exit(errno == ENOMEM ? 127 : 126);
    }
    // While the parent held a write end open, its reads would never see the end of the output.
    close(out_pipe[1]);
    close(err_pipe[1]);

    Outcome r;
    // Both pipes are watched together; draining one first could block a child that has filled the
    // other.
    struct pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string *sinks[2] = {&r.out, &r.err};
    for (int open = 2; open > 0;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("poll failed");
        }
        for (int i = 0; i < 2; i++) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buf[65536];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors.
                fds[i].fd = -1;
                open--;
            }
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Death by a signal follows the shell's convention: signal 9 gives 137.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

void write_file(const fs::path &p, const std::string &content)
{
    std::ofstream(p, std::ios::binary) << content;
}

std::vector<FolderEntry> folder_contents(const fs::path &folder)
{
    std::vector<FolderEntry> entries;
    for (const auto &entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        entries.push_back({entry.path().filename().string(),
                           {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
    }
    // Directory order is unspecified, so sorting makes listings comparable.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry &a, const FolderEntry &b) { return a.name < b.name; });
    return entries;
}

ScratchFolder::ScratchFolder()
{
    std::string tmpl = (fs::temp_directory_path() / "pi-hardening-XXXXXX").string();
    // mkdtemp replaces the X's in place, so tmpl then holds the real name.
    if (mkdtemp(tmpl.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path = tmpl;
}

ScratchFolder::~ScratchFolder()
{
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

}  // namespace hardening
