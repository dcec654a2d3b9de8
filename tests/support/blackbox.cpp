#include "blackbox.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <regex>
#include <sstream>

#include "printable.h"

namespace fs = std::filesystem;

// Sanitizer run-times reserve far more address space than any limit that
// would make the programs' allocations fail, so such cases are skipped there.
#if defined(__SANITIZE_ADDRESS__)
#define PI_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PI_SANITIZED 1
#endif
#endif
#ifndef PI_SANITIZED
#define PI_SANITIZED 0
#endif

namespace pitest {

namespace {

// Address space left to a child run with memory_limit: enough to start and
// hold a text buffer, too little for the remainder array of a large count.
constexpr rlim_t memory_limit_bytes = 128u << 20;
constexpr auto child_time_limit = std::chrono::seconds(120);

[[noreturn]] void child_fail(const char *what)
{
    // Exit code 127 with a note, as a shell does for a program it cannot start.
    dprintf(2, "blackbox: %s: %s\n", what, std::strerror(errno));
    _exit(127);
}

void write_file(const fs::path &p, const std::string &content)
{
    std::ofstream out(p, std::ios::binary);
    out << content;
}

bool sets_locale(const std::vector<std::string> &env)
{
    for (const std::string &e : env)
        if (e.rfind("LC_", 0) == 0 || e.rfind("LANG=", 0) == 0)
            return true;
    return false;
}

}  // namespace

CaseFolder::CaseFolder()
{
    std::string tmpl = (fs::temp_directory_path() / "pi-blackbox-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path = tmpl;
    fs::create_directory(path / "folder");
}

CaseFolder::~CaseFolder()
{
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::string read_file(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Options &options()
{
    static Options o;
    return o;
}

std::string with_eol(const std::string &text)
{
    const std::string &eol = options().eol;
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += eol;
        else
            out += c;
    }
    return out;
}

Result run(const std::vector<std::string> &argv, const std::string &cwd, Stdout stdout_to,
           bool memory_limit, const std::vector<std::string> &env)
{
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0)
        throw std::runtime_error("pipe failed");
    if (pipe(err_pipe) != 0) {
        close(out_pipe[0]);
        close(out_pipe[1]);
        throw std::runtime_error("pipe failed");
    }

    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = fork();
    if (pid < 0) {
        for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0)
            child_fail("chdir");
        if (dup2(err_pipe[1], 2) < 0)
            child_fail("dup2");
        switch (stdout_to) {
        case Stdout::pipe:
            if (dup2(out_pipe[1], 1) < 0)
                child_fail("dup2");
            break;
        case Stdout::closed:
            close(1);
            break;
        case Stdout::full: {
            int fd = open("/dev/full", O_WRONLY);
            if (fd < 0 || dup2(fd, 1) < 0)
                child_fail("/dev/full");
            close(fd);
            break;
        }
        }
        close(out_pipe[0]);
        close(out_pipe[1]);
        close(err_pipe[0]);
        close(err_pipe[1]);
        for (const std::string &e : env)
            putenv(const_cast<char *>(e.c_str()));
        if (memory_limit) {
            struct rlimit lim = {memory_limit_bytes, memory_limit_bytes};
            if (setrlimit(RLIMIT_AS, &lim) != 0)
                child_fail("setrlimit");
        }
        execvp(args[0], args.data());
        child_fail(args[0]);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);

    Result r;
    struct pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string *sinks[2] = {&r.out, &r.err};
    int open_count = 2;
    auto deadline = std::chrono::steady_clock::now() + child_time_limit;
    bool killed = false;
    while (open_count > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        if (poll(fds, 2, static_cast<int>(left.count())) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("poll failed");
        }
        for (int i = 0; i < 2; i++) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buf[65536];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                open_count--;
            }
        }
    }
    for (auto &f : fds)
        if (f.fd >= 0)
            close(f.fd);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (killed)
        r.err += "[killed: time limit]";
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

void BlackBox::check(const Case &c)
{
    const Options &o = options();
    if (c.memory_limit && (PI_SANITIZED || !o.launcher.empty()))
        GTEST_SKIP() << "an address-space limit needs a native run without sanitizers";

    // POSIX programs decode their arguments and encode their output by the
    // locale of the environment; Windows programs by code pages, whatever the
    // environment says.
    if (o.windows && sets_locale(c.env))
        GTEST_SKIP() << "the locale of the environment governs POSIX programs only";

    ASSERT_FALSE(o.printing.empty() || o.quiet.empty())
        << "usage: TEST --printing=PATH --quiet=PATH [--launcher=ARG]... [--eol=lf|crlf]";

    CaseFolder folder;
    const fs::path file = folder.path / "out.txt";
    if (c.before)
        write_file(file, with_eol(*c.before));

    std::vector<std::string> argv = o.launcher;
    argv.push_back(c.program == Program::printing ? o.printing : o.quiet);
    argv.insert(argv.end(), c.args.begin(), c.args.end());

    Result r = run(argv, folder.path.string(), c.stdout_to, c.memory_limit, c.env);

    EXPECT_EQ(r.code, c.code);
    if (c.out_is_pattern)
        EXPECT_TRUE(std::regex_match(r.out, std::regex(with_eol(c.out)))) << "stdout: " << r.out;
    else
        EXPECT_EQ(r.out, with_eol(c.out));
    EXPECT_EQ(r.err, with_eol(c.err));
    if (c.after) {
        ASSERT_TRUE(fs::is_regular_file(file)) << "out.txt should exist";
        EXPECT_EQ(read_file(file), with_eol(*c.after)) << "content of out.txt";
    } else {
        EXPECT_FALSE(fs::exists(file)) << "out.txt should not exist";
    }
}

void PrintTo(const Case &c, std::ostream *os)
{
    *os << printable_case(c.name, c.args);
}

std::string case_name(const ::testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

}  // namespace pitest
