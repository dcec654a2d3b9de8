// FILE through the failures that come after the check before the computation
// (pi_buffer and pi_stream): a run that ends before its digits are written,
// by SIGINT or SIGTERM during the computation, leaves a FILE that did not
// exist uncreated and an existing FILE unchanged; a write that fails leaves
// no new FILE behind. A FIFO as FILE still receives the digits, in every
// printing program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "programs.h"
#include "reference.h"
#include "scratch_folder.h"

using namespace hardening;
using pitest::folder_contents;
using pitest::FolderEntry;
using pitest::ScratchFolder;
using pitest::write_file;

namespace {

const std::string old_content = "previous content\n";

// Starts program p with args in folder cwd, its standard streams on
// /dev/null (so no progress line and no signal handler of its own), under a
// file-size limit of file_size bytes (0: none). SIGXFSZ is ignored, so that a
// write beyond the limit fails with EFBIG instead of ending the program.
pid_t start(const program &p, const std::vector<std::string> &args, const std::string &cwd, rlim_t file_size = 0)
{
    std::vector<std::string> words = {p.path};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const struct rlimit limit = {file_size, file_size};

    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int null = open("/dev/null", O_RDWR);
        if (null < 0 || chdir(cwd.c_str()) != 0)
            _exit(126);
        for (int fd = 0; fd <= 2; fd++)
            if (fd != null && dup2(null, fd) < 0)
                _exit(126);
        if (null > 2)
            close(null);
        if (file_size != 0 && setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(126);
        signal(SIGXFSZ, SIG_IGN);
        execv(argv[0], argv.data());
        _exit(126);
    }
    return pid;
}

int wait_for(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::vector<program> checking_programs()
{
    return programs_where([](const program &p) { return p.form != form_kind::text && !p.quiet; });
}

struct SignalCase {
    program prog;
    int signal;
    bool file_exists;
};

void PrintTo(const SignalCase &c, std::ostream *os)
{
    *os << c.prog.name << ' ' << strsignal(c.signal) << (c.file_exists ? " existing FILE" : " new FILE");
}

std::vector<SignalCase> signal_cases()
{
    std::vector<SignalCase> cases;
    for (const program &p : checking_programs())
        for (int sig : {SIGINT, SIGTERM})
            for (bool exists : {false, true})
                cases.push_back({p, sig, exists});
    return cases;
}

class SignalDuringComputation : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalDuringComputation, LeavesFileAsItWas)
{
    const SignalCase &c = GetParam();
    const ScratchFolder folder("pi-file-safety");
    if (c.file_exists)
        write_file(folder.path / "out.txt", old_content);

    // 300,000 digits take many seconds: the signal comes while the steps run.
    const pid_t pid = start(c.prog, {"300000", "out.txt"}, folder.path.string());
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int status = 0;
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == 0) {
        kill(pid, c.signal);
        status = wait_for(pid);
    }
    ASSERT_EQ(ended, 0) << "the program ended before the signal, with status " << status;

    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
    const std::vector<FolderEntry> expected =
        c.file_exists ? std::vector<FolderEntry>{{"out.txt", old_content}} : std::vector<FolderEntry>{};
    EXPECT_EQ(folder_contents(folder.path), expected);
}

std::string signal_case_name(const ::testing::TestParamInfo<SignalCase> &info)
{
    const SignalCase &c = info.param;
    return std::string(c.prog.name) + (c.signal == SIGINT ? "_SIGINT" : "_SIGTERM") +
           (c.file_exists ? "_existing" : "_new");
}

INSTANTIATE_TEST_SUITE_P(PrintingPrograms, SignalDuringComputation, ::testing::ValuesIn(signal_cases()),
                         signal_case_name);

class WriteError : public ::testing::TestWithParam<program> {};

// 1,000 digits do not fit under a limit of 100 bytes: the write fails, the
// program says so with exit code 2, and the FILE it made is gone again.
TEST_P(WriteError, LeavesNoNewFile)
{
    const ScratchFolder folder("pi-file-safety");
    const int status = wait_for(start(GetParam(), {"1000", "out.txt"}, folder.path.string(), 100));
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(folder_contents(folder.path), std::vector<FolderEntry>{});
}

INSTANTIATE_TEST_SUITE_P(PrintingPrograms, WriteError, ::testing::ValuesIn(checking_programs()),
                         [](const ::testing::TestParamInfo<program> &info) { return std::string(info.param.name); });

class Fifo : public ::testing::TestWithParam<program> {};

// The reader is there from the start, so the check before the computation
// sees it: opening and closing the FIFO then would end the reader's input
// before any digit came.
TEST_P(Fifo, ReceivesTheDigits)
{
    const program &p = GetParam();
    const ScratchFolder folder("pi-file-safety");
    const std::string fifo = (folder.path / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const pid_t pid = start(p, {"1000", "fifo"}, folder.path.string());

    // Until the writer has come and gone (POLLHUP, then no more bytes).
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        struct pollfd f = {reader, POLLIN, 0};
        if (poll(&f, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(reader, buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 && (f.revents & POLLHUP) != 0)
            break;
    }
    close(reader);
    // A program still waiting for a reader is ended.
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 200 && (ended = waitpid(pid, &status, WNOHANG)) == 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (ended == 0) {
        kill(pid, SIGKILL);
        status = wait_for(pid);
    }
    ASSERT_NE(ended, 0) << "the program still ran after its reader had gone (" << got.size() << " bytes read)";
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The buffer form drops the nines still held at the end; 1,000 digits end in none.
    EXPECT_EQ(got, pitest::exact_text(1000) + line_end(p));
}

INSTANTIATE_TEST_SUITE_P(PrintingPrograms, Fifo,
                         ::testing::ValuesIn(programs_where([](const program &p) { return !p.quiet; })),
                         [](const ::testing::TestParamInfo<program> &info) { return std::string(info.param.name); });

}  // namespace
