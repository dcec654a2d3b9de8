#include "blackbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <iostream>
#include <regex>
#include <system_error>

#include "printable.h"

namespace fs = std::filesystem;

// Sanitizer run-times reserve far more address space than any limit that
// would make the programs' allocations fail, and take descriptors of their
// own, so such cases are skipped there.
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
constexpr std::size_t memory_limit_bytes = 128u << 20;
constexpr auto child_time_limit = std::chrono::seconds(120);
constexpr int wine_restarts = 2;

bool sets_locale(const std::vector<std::string> &env)
{
    for (const std::string &e : env)
        if (e.rfind("LC_", 0) == 0 || e.rfind("LANG=", 0) == 0)
            return true;
    return false;
}

}  // namespace

CaseFolder::CaseFolder() : ScratchFolder("pi-blackbox")
{
    fs::create_directory(path / "folder");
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
           bool memory_limit, const std::vector<std::string> &env, std::chrono::milliseconds time_limit,
           const std::function<void()> &before_rerun)
{
    const Child child{.argv = argv,
                      .cwd = cwd,
                      .env = environment_with(env),
                      .stdout_to = stdout_to,
                      .address_space = memory_limit ? memory_limit_bytes : 0,
                      .time_limit = time_limit.count() != 0 ? time_limit : child_time_limit};
    // Windows programs run under Wine, which now and then fails to start one
    // or fails as one ends; the launcher (cmake/wine-env --once) leaves the
    // restart to this side.
    if (options().windows)
        return run_child_restarting(child, wine_restarts, std::cerr, before_rerun);
    return run_child(child);
}

void BlackBox::check(const Case &c)
{
    const Options &o = options();
    if (c.memory_limit && (PI_SANITIZED || !o.launcher.empty()))
        GTEST_SKIP() << "an address-space limit needs a native run: sanitizers and emulators "
                        "take more address space themselves";

    // POSIX programs decode their arguments and encode their output by the
    // locale of the environment; Windows programs by code pages, whatever the
    // environment says.
    if (o.windows && sets_locale(c.env))
        GTEST_SKIP() << "the locale of the environment governs POSIX programs only";
    if (o.windows && c.posix_only)
        GTEST_SKIP() << "a case of POSIX programs only";
    if (c.open_files != 0 && (PI_SANITIZED || !o.launcher.empty()))
        GTEST_SKIP() << "a limit of open descriptors needs a native run: sanitizers and emulators take "
                        "descriptors themselves";

    ASSERT_FALSE(o.printing.empty() || o.quiet.empty())
        << "usage: TEST --printing=PATH --quiet=PATH [--launcher=ARG]... [--eol=lf|crlf]";

    CaseFolder folder;
    const fs::path file = folder.path / "out.txt";
    // The folder as the case starts, made again for a program run anew
    // after Wine failed at its end: the first run may have written FILE.
    const auto set_up = [&](bool again) {
        if (again) {
            std::vector<fs::path> entries;
            for (const auto &entry : fs::directory_iterator(folder.path))
                entries.push_back(entry.path());
            for (const fs::path &entry : entries)
                fs::remove_all(entry);
            fs::create_directory(folder.path / "folder");
        }
        if (c.before)
            write_file(file, with_eol(*c.before));
        for (const FolderEntry &link : c.links)
            fs::create_symlink(link.content, folder.path / link.name);
        for (const std::string &fifo : c.fifos) {
            const fs::path at = folder.path / fifo;
            ASSERT_EQ(mkfifo(at.c_str(), 0444), 0) << "mkfifo " << at;
            fs::permissions(at, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
    };
    set_up(false);
    // Root may write any FIFO: the program runs as nobody, who must reach the
    // folder.
    std::vector<std::string> as_user;
    if (!c.fifos.empty() && geteuid() == 0) {
        if (std::system("setpriv --version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "setpriv is not installed";
        fs::permissions(folder.path, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        as_user = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }

    std::vector<std::string> argv;
    if (!c.closed.empty() || c.open_files != 0) {
        // The shell closes them and replaces itself by the program; a limit is
        // set last, once the shell needs no descriptor of its own.
        std::string redirections;
        for (int fd : c.closed) {
            redirections += ' ';
            redirections += std::to_string(fd);
            redirections += fd == 0 ? "<&-" : ">&-";
        }
        std::string script = "exec \"$@\"" + redirections;
        if (c.open_files != 0)
            script = "exec" + redirections + " && ulimit -n " + std::to_string(c.open_files) + " && exec \"$@\"";
        argv = {"/bin/sh", "-c", script, "sh"};
    }
    argv.insert(argv.end(), as_user.begin(), as_user.end());
    argv.insert(argv.end(), o.launcher.begin(), o.launcher.end());
    argv.push_back(c.program == Program::printing ? o.printing : o.quiet);
    argv.insert(argv.end(), c.args.begin(), c.args.end());

    // A timed run that overruns is ended at twice its limit.
    const auto limit = std::chrono::milliseconds(o.launcher.empty() ? c.within_ms : 10 * c.within_ms);
    const auto start = std::chrono::steady_clock::now();
    Result r = run(argv, folder.path.string(), c.stdout_to, c.memory_limit, c.env, 2 * limit,
                   [&] { set_up(true); });
    const auto took = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(r.code, c.code);
    if (c.within_ms != 0) {
        EXPECT_LT(took, limit) << "the run took "
                               << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    }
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
    std::vector<FolderEntry> others;
    for (const auto &entry : fs::directory_iterator(folder.path)) {
        const std::string name = entry.path().filename().string();
        // A link that leads nowhere, or round in a loop, is no file.
        std::error_code error;
        if (name != "out.txt" && name != "folder")
            others.push_back({name, entry.is_regular_file(error) ? read_file(entry.path()) : "(not a file)"});
    }
    std::sort(others.begin(), others.end(), [](const FolderEntry &a, const FolderEntry &b) { return a.name < b.name; });
    std::vector<FolderEntry> expected = c.others;
    for (FolderEntry &e : expected)
        e.content = with_eol(e.content);
    EXPECT_EQ(others, expected) << "other files in the folder";
}

void PrintTo(const Case &c, std::ostream *os)
{
    *os << printable_case(c.name, c.args);
}

void PrintTo(const FolderEntry &e, std::ostream *os)
{
    *os << printable(e.name) << " holding " << printable(e.content);
}

std::string case_name(const ::testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

}  // namespace pitest
