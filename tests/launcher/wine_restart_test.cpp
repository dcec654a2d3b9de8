// A program that Wine failed to start, or failed as it ended, runs again,
// twice at most in all, and only then: a fake wine fails the first
// FAKE_FAILS starts in the manner of FAKE_KIND (a counter file in the case
// folder keeps count), then runs its arguments. Every case runs through
// cmake/wine-env, which notes each new start on standard error, and through
// run_child_restarting, which notes it on the log it is given.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// What Wine writes when it cannot start a program, and how it ends.
const std::string wine_message =
    "Application could not be started, or no application associated with the specified file.\n"
    "ShellExecuteEx failed: Internal error.\r\n\n";
// What Wine's Linux side writes when it fails as the program ends (exit code 127).
const std::string loader_line = "Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion `i < nloaded' failed!";

// The fake wine. Kinds of failure: "start" (Wine's start failure), "slow"
// (the same after 0.7 s), "noisy" (the same with a line on standard error),
// "code" (the same with exit code 2), "other" (another text on standard
// output, exit code 1), "extra" (Wine's message followed by more output),
// "silent" (exit code 1 and no output); at the end, after the program ran:
// "exit" (its standard error dropped, the loader's line there instead, exit
// code 127), "exit_noisy" (the line after the program's own standard
// error), "exit_other" (another check of the loader failing); "mixed" (a
// start failure first, then "exit").
const char fake_wine[] = R"(#!/bin/sh
n=$(cat count 2>/dev/null || echo 0)
n=$((n + 1))
echo "$n" >count
if [ "$n" -le "$FAKE_FAILS" ]; then
    message='Application could not be started, or no application associated with the specified file.\nShellExecuteEx failed: Internal error.\r\n\n'
    loader='Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion `i < nloaded'"'"' failed!'
    if [ "$FAKE_KIND" = mixed ]; then
        if [ "$n" = 1 ]; then FAKE_KIND=start; else FAKE_KIND=exit; fi
    fi
    case $FAKE_KIND in
        start) printf "$message"; exit 1 ;;
        slow)  sleep 0.7; printf "$message"; exit 1 ;;
        noisy) printf "$message"; echo "err:fixme" >&2; exit 1 ;;
        code)  printf "$message"; exit 2 ;;
        other) printf 'Invalid # digits: x\n'; exit 1 ;;
        extra) printf "$message"; printf '31415\n'; exit 1 ;;
        silent) exit 1 ;;
        exit) "$@" 2>/dev/null; echo "$loader" >&2; exit 127 ;;
        exit_noisy) "$@"; echo "$loader" >&2; exit 127 ;;
        exit_other) "$@" 2>/dev/null; echo 'Inconsistency detected by ld.so: rtld.c: 1300: dl_main: Assertion `x'"'"' failed!' >&2; exit 127 ;;
    esac
fi
exec "$@"
)";

// The program that runs once Wine starts it.
const std::vector<std::string> program = {"sh", "-c", "printf '31415\\n'; printf 'note\\n' >&2; exit 3"};

struct RestartCase {
    std::string name;
    int fails;                       // starts that fail
    std::string kind;                // how they fail (see fake_wine)
    int starts;                      // expected starts
    int restarts;                    // expected notes of a new start (the first after a
                                     // start failure for "mixed")
    std::string out;                 // expected ending: standard output, error, exit code
    std::optional<std::string> err;  // nullopt: not checked
    int code;
    pitest::Stdout stdout_to = pitest::Stdout::pipe;
};

const std::string ran = "31415\n";
const std::string note = "note\n";

const RestartCase cases[] = {
    {"started_at_once",       0, "start",  1, 0, ran,          note, 3},
    {"start_failure_once",    1, "start",  2, 1, ran,          note, 3},
    {"start_failure_twice",   2, "start",  3, 2, ran,          note, 3},
    // The third failure is final, and comes out as it is.
    {"start_failure_always",  5, "start",  3, 2, wine_message, "",   1},
    {"slow_failure_final",    1, "slow",   1, 0, wine_message, "",   1},
    {"failure_with_stderr",   1, "noisy",  1, 0, wine_message, "err:fixme\n", 1},
    {"failure_other_code",    1, "code",   1, 0, wine_message, "",   2},
    {"failure_with_output",   1, "extra",  1, 0, wine_message + ran, "", 1},
    {"program_failure_final", 1, "other",  1, 0, "Invalid # digits: x\n", "", 1},
    {"silent_failure_final",  1, "silent", 1, 0, "",           "",   1},
    // Wine's message cannot be seen: the program keeps its closed standard output.
    {"closed_stdout_once",    1, "start",  1, 0, "", std::nullopt, 1, pitest::Stdout::closed},
    // The program ran, and Wine failed at its end: it runs again.
    {"exit_failure_once",     1, "exit",   2, 1, ran,          note, 3},
    {"exit_failure_twice",    2, "exit",   3, 2, ran,          note, 3},
    {"exit_failure_always",   5, "exit",   3, 2, ran,          loader_line + "\n", 127},
    // The program's own standard error beside the line: nothing is known of it.
    {"exit_failure_with_stderr", 1, "exit_noisy", 1, 0, ran,   note + loader_line + "\n", 127},
    {"exit_failure_other_check", 1, "exit_other", 1, 0, ran,
     "Inconsistency detected by ld.so: rtld.c: 1300: dl_main: Assertion `x' failed!\n", 127},
    // Both kinds draw on the same two new starts.
    {"start_then_exit_failure", 2, "mixed", 3, 2, ran,         note, 3},
    {"start_then_exit_always",  5, "mixed", 3, 2, ran,         loader_line + "\n", 127},
};

// The runner alone: it reads standard error whatever became of standard
// output, where cmake/wine-env leaves a program with a closed standard
// output to itself (closed_stdout_once). Standard error is dash's note of
// the failed write and the program's.
const RestartCase runner_cases[] = {
    {"exit_failure_closed_stdout", 1, "exit", 2, 1, "", std::nullopt, 3, pitest::Stdout::closed},
};

void PrintTo(const RestartCase &c, std::ostream *os)
{
    *os << c.name;
}

enum class Restarter { wine_env, runner };

void PrintTo(Restarter r, std::ostream *os)
{
    *os << (r == Restarter::wine_env ? "wine-env" : "runner");
}

using Param = std::tuple<RestartCase, Restarter>;

// Whether the k-th new start (from 0) of case c follows a failure at the
// program's end rather than a start failure.
bool after_exit_failure(const RestartCase &c, std::size_t k)
{
    return c.kind == "exit" || (c.kind == "mixed" && k > 0);
}

class WineRestart : public ::testing::TestWithParam<Param> {};

// The lines of text that begin with prefix, and the rest of text.
std::vector<std::string> take_lines(std::string &text, const std::string &prefix)
{
    std::vector<std::string> taken;
    std::string rest;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0)
            taken.push_back(line);
        else
            rest += line + "\n";
    }
    text = rest;
    return taken;
}

TEST_P(WineRestart, Run)
{
    const auto &[c, restarter] = GetParam();
    pitest::ScratchFolder folder("pi-wine-restart");
    const fs::path bin = folder.path / "bin";
    fs::create_directory(bin);
    pitest::write_file(bin / "wine", fake_wine);
    pitest::write_file(bin / "wineserver", "#!/bin/sh\nexit 1\n");  // "a server runs already"
    for (const char *name : {"wine", "wineserver"})
        fs::permissions(bin / name, fs::perms::owner_all);

    pitest::Child child{.cwd = folder.path,
                        .env = pitest::environment_with({"PATH=" + bin.string() + ":/usr/bin:/bin",
                                                         "FAKE_FAILS=" + std::to_string(c.fails),
                                                         "FAKE_KIND=" + c.kind}),
                        .stdout_to = c.stdout_to};
    std::vector<std::string> notes;
    pitest::Result r;
    if (restarter == Restarter::wine_env) {
        child.argv = {PI_WINE_ENV, (folder.path / "prefix").string(), "wine"};
        child.argv.insert(child.argv.end(), program.begin(), program.end());
        r = pitest::run_child(child);
        notes = take_lines(r.err, "wine-env: Wine failed ");
    } else {
        child.argv = {(bin / "wine").string()};
        child.argv.insert(child.argv.end(), program.begin(), program.end());
        std::ostringstream log;
        int reruns = 0;
        r = pitest::run_child_restarting(child, 2, log, [&] { reruns++; });
        std::string logged = log.str();
        notes = take_lines(logged, "Wine failed ");
        EXPECT_EQ(logged, "") << "log";
        int expected_reruns = 0;
        for (int k = 0; k < c.restarts; k++)
            expected_reruns += after_exit_failure(c, static_cast<std::size_t>(k)) ? 1 : 0;
        EXPECT_EQ(reruns, expected_reruns) << "calls to put back the folder before a run anew";
    }

    EXPECT_EQ(pitest::read_file(folder.path / "count"), std::to_string(c.starts) + "\n") << "starts";
    ASSERT_EQ(notes.size(), static_cast<std::size_t>(c.restarts));
    for (std::size_t i = 0; i < notes.size(); i++) {
        if (after_exit_failure(c, i)) {
            EXPECT_NE(notes[i].find(" ended (" + loader_line + ")"), std::string::npos) << notes[i];
        } else {
            EXPECT_NE(notes[i].find(" to start "), std::string::npos) << notes[i];
            EXPECT_NE(notes[i].find("(ShellExecuteEx failed: Internal error.)"), std::string::npos) << notes[i];
        }
        EXPECT_NE(notes[i].find("started again (" + std::to_string(i + 1) + " of 2)"), std::string::npos)
            << notes[i];
    }
    EXPECT_EQ(r.out, c.out);
    if (c.err) {
        EXPECT_EQ(r.err, *c.err);
    }
    EXPECT_EQ(r.code, c.code);
}

std::string param_name(const ::testing::TestParamInfo<Param> &info)
{
    const auto &[c, restarter] = info.param;
    return c.name + (restarter == Restarter::wine_env ? "_wine_env" : "_runner");
}

INSTANTIATE_TEST_SUITE_P(Cases, WineRestart,
                         ::testing::Combine(::testing::ValuesIn(cases),
                                            ::testing::Values(Restarter::wine_env, Restarter::runner)),
                         param_name);
INSTANTIATE_TEST_SUITE_P(RunnerCases, WineRestart,
                         ::testing::Combine(::testing::ValuesIn(runner_cases), ::testing::Values(Restarter::runner)),
                         param_name);

}  // namespace
