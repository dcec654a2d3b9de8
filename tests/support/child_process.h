// Starting a program as a POSIX child process and collecting what it writes,
// for the tests that run the programs. Safe to call from several threads at
// once.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace pitest {

// Where the child's standard output goes.
enum class Stdout { pipe, closed, full };

struct Result {
    std::string out;
    std::string err;
    int code;          // exit code, or 128 + signal number when killed
};

// What to start, and how.
struct Child {
    std::vector<std::string> argv{};          // argv[0]: the program, looked up in PATH
                                              // if it holds no slash
    std::filesystem::path cwd{};
    std::vector<std::string> env{};           // exactly the child's environment, NAME=value
    Stdout stdout_to = Stdout::pipe;
    std::size_t address_space = 0;            // nonzero: the child's RLIMIT_AS in bytes
    std::size_t stack = 0;                    // nonzero: the child's RLIMIT_STACK in bytes
    std::chrono::milliseconds time_limit{0};  // nonzero: killed after that long, with
                                              // "[killed: time limit]" added to err
};

// Runs the child to its end. When the program cannot be started at all the
// exit code is 126, or 127 when memory was lacking for it (as the loader
// ends with 127 once the program is mapped), and a note says why on err.
Result run_child(const Child &child);

// Wine on a loaded machine now and then fails to start a program: its start
// program writes two lines on standard output, the second beginning
// "ShellExecuteEx failed: ", and exits with 1 at once; the program never ran.
// True when r, a run that took `took`, ended so: exit code 1 within half a
// second, nothing on standard error, and on standard output those two lines
// with at most a blank line after them (cmake/wine-env checks the same).
bool wine_start_failure(const Result &r, std::chrono::steady_clock::duration took);

// Wine's Linux side now and then fails as the program ends: the dynamic
// loader's check in _dl_fini fails and writes one line on standard error,
// "Inconsistency detected by ld.so: dl-fini.c: LINE: _dl_fini: Assertion
// `...' failed!", and the process exits with 127 whatever the program's own
// code was. True when r's standard error is that line and nothing else, so
// that the program wrote nothing there (cmake/wine-env checks the same).
bool wine_exit_failure(const Result &r);

// Runs the child like run_child, and starts it again, at most `restarts`
// times in all, while its run is Wine's start failure or Wine's failure at
// the program's end; each new start is noted on log as "Wine failed to
// start the program (...), started again (k of N)" or "Wine failed as the
// program ended (...), started again (k of N)". Before a new start after a
// failure at the end, where the program had run, before_rerun (if given)
// puts back what the run found. Any other ending is final.
Result run_child_restarting(const Child &child, int restarts, std::ostream &log,
                            const std::function<void()> &before_rerun = {});

// The test's own environment with the entries of extra (NAME=value), each
// in place of an entry of the same name.
std::vector<std::string> environment_with(const std::vector<std::string> &extra);

// The test's own environment without any locale setting (LANG, LANGUAGE,
// LC_*), plus the entries of extra.
std::vector<std::string> environment_without_locale(const std::vector<std::string> &extra);

}  // namespace pitest
