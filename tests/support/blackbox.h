// Black-box tests of the programs: each case states the arguments and what
// must come out (standard output, standard error, exit code, FILE afterwards).
//
// Every case runs in a fresh folder of its own, which holds a subfolder
// named "folder" (for FILE naming a folder). The file that cases inspect is
// "out.txt" in that folder. In expected texts "\n" stands for the line end
// under test (--eol), which lets the same tables check Windows builds. A
// case also checks that no other file is left in its folder.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "scratch_folder.h"

namespace pitest {

// Which of a form's two programs a case runs.
enum class Program { printing, quiet };

struct Case {
    std::string name;  // letters, digits and underscores: part of the test's name
    Program program;
    std::vector<std::string> args;
    std::string out{};  // expected standard output
    std::string err{};  // expected standard error
    int code;          // expected exit code
    std::optional<std::string> before{};  // out.txt before the run; nullopt: absent
    std::optional<std::string> after{};   // out.txt after the run; nullopt: must not exist
    Stdout stdout_to = Stdout::pipe;
    bool memory_limit = false;            // run under a small address-space limit
    std::vector<std::string> env{};       // extra NAME=value entries for the child (a locale
                                          // setting here makes it a case of POSIX programs only)
    bool out_is_pattern = false;          // out is a regular expression (ECMAScript) for all of stdout
    std::vector<int> closed{};            // standard descriptors closed for the run (0 or 2; for 1
                                          // see stdout_to)
    std::vector<FolderEntry> others{};    // the folder's other files afterwards, besides out.txt
                                          // and "folder" (none by default), sorted by name
    int within_ms = 0;                    // nonzero: the run ends within this long (ten times as
                                          // long through a launcher, an emulator's start included)
    std::vector<FolderEntry> links{};     // symbolic links made in the folder before the run:
                                          // name, and the target (content) it points to
    int open_files = 0;                   // nonzero: the run's limit of open descriptors (native
                                          // runs only: sanitizers and emulators need descriptors
                                          // of their own)
    bool posix_only = false;              // a case of POSIX programs only (device names, links,
                                          // descriptors the run-time does not keep)
    std::vector<std::string> fifos{};     // FIFOs made in the folder before the run that the run
                                          // may not write (mode 0444); a run of tests by root
                                          // starts the program as nobody (setpriv)
};

// A chain of links link0 -> link1 -> ... of the given length, its last link
// to out.txt, sorted by name as the folder's entries are compared.
inline std::vector<FolderEntry> link_chain(int length)
{
    std::vector<FolderEntry> links;
    for (int i = 0; i < length; i++)
        links.push_back({"link" + std::to_string(i), i + 1 < length ? "link" + std::to_string(i + 1) : "out.txt"});
    std::sort(links.begin(), links.end(), [](const FolderEntry &a, const FolderEntry &b) { return a.name < b.name; });
    return links;
}

// The links, each as reading content afterwards.
inline std::vector<FolderEntry> reading(std::vector<FolderEntry> links, const std::string &content)
{
    for (FolderEntry &link : links)
        link.content = content;
    return links;
}

// Shows a case by its name and arguments in test output.
void PrintTo(const Case &c, std::ostream *os);
void PrintTo(const FolderEntry &e, std::ostream *os);

// The text of a macro's value: PITEST_TEXT_OF(PI_PROJECT_VERSION) is "1.0"
// when the table is built with PI_PROJECT_VERSION=1.0.
#define PITEST_TEXT(x) #x
#define PITEST_TEXT_OF(x) PITEST_TEXT(x)

// Set from the command line of the test program (blackbox_main.cpp).
struct Options {
    std::string printing;               // --printing=PATH
    std::string quiet;                  // --quiet=PATH
    std::vector<std::string> launcher;  // --launcher=ARG, once per word: put in front of the program
    std::string eol = "\n";             // --eol=lf or --eol=crlf
    bool windows = false;               // --windows: the programs are Windows programs
};
Options &options();

// Runs argv (argv[0] the program) in folder cwd with the test's environment
// and the entries of env, under a time limit (time_limit, or a default of
// minutes when it is zero); with memory_limit, under a small address-space
// limit too. A Windows program that Wine fails to start, or fails at its
// end, runs again (see run_child_restarting); before_rerun puts back the
// folder as the program found it.
Result run(const std::vector<std::string> &argv, const std::string &cwd, Stdout stdout_to,
           bool memory_limit, const std::vector<std::string> &env,
           std::chrono::milliseconds time_limit = std::chrono::milliseconds(0),
           const std::function<void()> &before_rerun = {});

// A fresh folder for one case, holding the subfolder "folder"; removed again
// when the case ends.
struct CaseFolder : ScratchFolder {
    CaseFolder();
};

// Replaces every "\n" in text with the line end under test.
std::string with_eol(const std::string &text);

// Runs one case and checks every expectation; the fixture of each form's table.
class BlackBox : public ::testing::TestWithParam<Case> {
protected:
    void check(const Case &c);
};

std::string case_name(const ::testing::TestParamInfo<Case> &info);

}  // namespace pitest
