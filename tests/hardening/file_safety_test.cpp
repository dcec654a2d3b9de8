// FILE through the failures that come after the check before the computation
// (pi_buffer and pi_stream): a run that ends before its digits are written,
// by SIGINT or SIGTERM during the computation, leaves a FILE that did not
// exist uncreated and an existing FILE unchanged; a write that fails, or a
// signal that ends the program during the write, leaves FILE, and what its
// links lead to, as it was, and no new file behind. The text programs, which
// create FILE before the computation, leave it as created: empty. A FIFO as
// FILE still receives the digits, in every printing program.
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
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
// file-size limit of file_size bytes (0: none). SIGXFSZ is ignored unless
// size_signal is set, so that a write beyond the limit fails with EFBIG
// instead of ending the program. The words of launcher come first.
pid_t start(const program &p, const std::vector<std::string> &args, const std::string &cwd, rlim_t file_size = 0,
            bool size_signal = false, const std::vector<std::string> &launcher = {})
{
    std::vector<std::string> words = launcher;
    words.push_back(p.path);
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
        signal(SIGXFSZ, size_signal ? SIG_DFL : SIG_IGN);
        execvp(argv[0], argv.data());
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

// What FILE is when the final write fails: a name that is new, an existing
// file, a link to a missing name, a link to an existing file.
enum class file_kind { new_name, existing, dangling_link, link_to_existing };

// How the write fails: beyond the file-size limit, with SIGXFSZ ignored (the
// write fails: "Cannot write", exit code 2) or not (the program ends by it).
struct FinalWriteCase {
    program prog;
    file_kind file;
    bool size_signal;
};

void PrintTo(const FinalWriteCase &c, std::ostream *os)
{
    *os << c.prog.name << " file kind " << static_cast<int>(c.file) << (c.size_signal ? " SIGXFSZ" : " EFBIG");
}

// Makes FILE ("out.txt") in folder as kind asks, and returns what the folder
// must hold after a failed final write: just what it held before, or for the
// text programs FILE, or what its link leads to, created and empty.
std::vector<FolderEntry> set_up_file(const ScratchFolder &folder, file_kind kind, const program &p)
{
    if (p.form == form_kind::text) {
        switch (kind) {
        case file_kind::new_name:
        case file_kind::existing:
            if (kind == file_kind::existing)
                write_file(folder.path / "out.txt", "previous content");
            return {{"out.txt", ""}};
        case file_kind::dangling_link:
        case file_kind::link_to_existing:
            if (kind == file_kind::link_to_existing)
                write_file(folder.path / "target.txt", "previous content");
            std::filesystem::create_symlink("target.txt", folder.path / "out.txt");
            return {{"out.txt", ""}, {"target.txt", ""}};
        }
    }
    const std::string longer(20000, '7');
    switch (kind) {
    case file_kind::new_name:
        break;
    case file_kind::existing:
        write_file(folder.path / "out.txt", longer);
        break;
    case file_kind::dangling_link:
        std::filesystem::create_symlink("target.txt", folder.path / "out.txt");
        break;
    case file_kind::link_to_existing:
        write_file(folder.path / "target.txt", longer);
        std::filesystem::create_symlink("target.txt", folder.path / "out.txt");
        break;
    }
    return folder_contents(folder.path);
}

std::vector<FinalWriteCase> final_write_cases()
{
    std::vector<FinalWriteCase> cases;
    for (const program &p : programs_where([](const program &p) { return !p.quiet; }))
        for (file_kind kind :
             {file_kind::new_name, file_kind::existing, file_kind::dangling_link, file_kind::link_to_existing})
            for (bool size_signal : {false, true})
                cases.push_back({p, kind, size_signal});
    return cases;
}

std::string final_write_name(const ::testing::TestParamInfo<FinalWriteCase> &info)
{
    static const char *const kinds[] = {"new", "existing", "dangling_link", "link_to_existing"};
    const FinalWriteCase &c = info.param;
    return std::string(c.prog.name) + "_" + kinds[static_cast<int>(c.file)] + (c.size_signal ? "_SIGXFSZ" : "_EFBIG");
}

class FailedFinalWrite : public ::testing::TestWithParam<FinalWriteCase> {};

// 30,002 bytes do not fit under a limit of 8,192: the write fails part-way,
// or SIGXFSZ ends the program there.
TEST_P(FailedFinalWrite, LeavesFileAsItWas)
{
    const FinalWriteCase &c = GetParam();
    const ScratchFolder folder("pi-file-safety");
    const std::vector<FolderEntry> after = set_up_file(folder, c.file, c.prog);
    const int status = wait_for(start(c.prog, {"30000", "out.txt"}, folder.path.string(), 8192, c.size_signal));
    if (c.size_signal) {
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 2);
    }
    EXPECT_EQ(folder_contents(folder.path), after);
}

INSTANTIATE_TEST_SUITE_P(PrintingPrograms, FailedFinalWrite, ::testing::ValuesIn(final_write_cases()),
                         final_write_name);

class SignalDuringFinalWrite : public ::testing::TestWithParam<program> {};

// Each write of the program is held back for seconds (strace), and SIGTERM
// comes while the first one waits: the program ends by it, an existing FILE
// unchanged and no new file left.
TEST_P(SignalDuringFinalWrite, LeavesFileAsItWas)
{
    if (std::system("strace -V >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed";
    const ScratchFolder folder("pi-file-safety");
    write_file(folder.path / "out.txt", old_content);
    const pid_t tracer = start(GetParam(), {"30000", "out.txt"}, folder.path.string(), 0, false,
                               {"strace", "-o", "/dev/null", "-e", "trace=write", "-e",
                                "inject=write:delay_enter=2000000"});
    ASSERT_GT(tracer, 0);
    // The program is the tracer's one child; its first write waits once a
    // second file shows in the folder, or FILE itself has been emptied.
    pid_t traced = 0;
    const auto writing = [&] {
        const std::vector<FolderEntry> now = folder_contents(folder.path);
        return now.size() > 1 || (now.size() == 1 && now[0].content != old_content);
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline && (traced == 0 || !writing())) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::string children =
            pitest::read_file("/proc/" + std::to_string(tracer) + "/task/" + std::to_string(tracer) + "/children");
        traced = static_cast<pid_t>(std::atoi(children.c_str()));
    }
    ASSERT_GT(traced, 0) << "the traced program is not found";
    ASSERT_TRUE(writing()) << "the program does not write";
    kill(traced, SIGTERM);
    const int status = wait_for(tracer);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(folder_contents(folder.path), (std::vector<FolderEntry>{{"out.txt", old_content}}));
}

INSTANTIATE_TEST_SUITE_P(PrintingPrograms, SignalDuringFinalWrite, ::testing::ValuesIn(checking_programs()),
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
