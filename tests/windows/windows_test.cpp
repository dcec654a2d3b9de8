// What the Windows programs do beyond the forms' own tables, which run
// against the .exe files too. The cross build (wine.cmake) picks the suites
// that fit each pair of programs through --gtest_filter:
//
//   Paths      every printing program: forward and back slashes in FILE both
//              separate folders, and the start-up passes wildcard patterns
//              through as given instead of expanding them into file names.
//   WideText   16-bit text programs (both of a pair have the same width): the
//              wide command line, and output in the ANSI code page (standard
//              output is a pipe here, not a console).
//   NarrowText 8-bit text programs: arguments arrive in the ANSI code page and
//              are written as held.
//   Stop32, Stop64  text programs for 32-bit and 64-bit processors: the code
//              address of the run-time error stop has 8 or 16 digits.
//
// Under Wine with a UTF-8 locale, the runner's UTF-8 arguments reach a
// program as wide characters, and the ANSI code page is 1252.
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "blackbox.h"
#include "printable.h"
#include "reference.h"
#include "run_time_stop.h"

namespace fs = std::filesystem;
using P = pitest::Program;

namespace {

struct WindowsCase {
    std::string name;
    P program;
    std::vector<std::string> args;
    std::optional<std::string> out;     // standard output (a regular expression); nullopt: not checked
    std::optional<int> code;            // exit code; nullopt: not checked
    std::string file = "out.txt";       // the file looked at afterwards, relative to the case folder
    std::optional<std::string> before{};  // its content before the run; nullopt: absent
    std::optional<std::string> after{};   // its content after the run; nullopt: must not exist
};

void PrintTo(const WindowsCase &c, std::ostream *os)
{
    *os << pitest::printable_case(c.name, c.args);
}

const std::string ten = pitest::exact_text(10) + "\n";
const std::string old = "previous content\n";
const std::string e_acute = "\xC3\xA9";  // U+00E9, byte E9 in code page 1252
const std::string pi_sign = "\xCF\x80";  // U+03C0, missing from code page 1252

const WindowsCase paths[] = {
    {.name = "forward_slash", .program = P::printing, .args = {"10", "folder/out.txt"}, .out = "", .code = 0,
     .file = "folder/out.txt", .after = ten},
    {.name = "back_slash", .program = P::printing, .args = {"10", "folder\\out.txt"}, .out = "", .code = 0,
     .file = "folder/out.txt", .after = ten},
    {.name = "back_slash_replaces", .program = P::printing, .args = {"10", "folder\\out.txt"}, .out = "", .code = 0,
     .file = "folder/out.txt", .before = old, .after = ten},
    {.name = "back_slash_up", .program = P::printing, .args = {"10", "folder\\..\\out.txt"}, .out = "", .code = 0,
     .after = ten},
    // Expanded, these would name out.txt and overwrite it. As given they are
    // names that Windows refuses; what each form then says is its own table's.
    {.name = "star_not_expanded", .program = P::printing, .args = {"10", "*.txt"}, .out = std::nullopt,
     .code = std::nullopt, .before = old, .after = old},
    {.name = "question_not_expanded", .program = P::printing, .args = {"10", "out.tx?"}, .out = std::nullopt,
     .code = std::nullopt, .before = old, .after = old},
};

const WindowsCase wide_text[] = {
    {"ansi_output",          P::printing, {e_acute},            "Invalid # digits: \xE9\r\n", 1},
    {"missing_character",    P::printing, {"1" + pi_sign},      "Invalid # digits: 1\\?\r\n", 1},
    {"quiet_ansi_output",    P::quiet,    {e_acute},            "Invalid # digits: \xE9\r\n", 1},
    {.name = "file_name_kept", .program = P::printing, .args = {"10", pi_sign + ".txt"}, .out = "", .code = 0,
     .file = pi_sign + ".txt", .after = ten},
};

// The start-up converts the command line to the ANSI code page with Windows'
// best fit, which turns a missing character into a look-alike.
const WindowsCase narrow_text[] = {
    {"ansi_arguments",       P::printing, {e_acute},            "Invalid # digits: \xE9\r\n", 1},
    {"best_fit_arguments",   P::printing, {"1" + pi_sign},      "Invalid # digits: 1p\r\n", 1},
    {"quiet_ansi_arguments", P::quiet,    {e_acute},            "Invalid # digits: \xE9\r\n", 1},
};

const WindowsCase stop32[] = {
    {"address_8_digits",     P::printing, {"-5"},  pitest::runtime_error_pattern(201, 8, "\r\n"), 201},
    {"quiet_address_8_digits", P::quiet,  {"-5"},  pitest::runtime_error_pattern(201, 8, "\r\n"), 201},
};
const WindowsCase stop64[] = {
    {"address_16_digits",    P::printing, {"-5"},  pitest::runtime_error_pattern(201, 16, "\r\n"), 201},
    {"quiet_address_16_digits", P::quiet, {"-5"}, pitest::runtime_error_pattern(201, 16, "\r\n"), 201},
};

class WindowsPrograms : public ::testing::TestWithParam<WindowsCase> {};

TEST_P(WindowsPrograms, Run)
{
    const WindowsCase &c = GetParam();
    const pitest::Options &o = pitest::options();
    ASSERT_FALSE(o.printing.empty() || o.quiet.empty())
        << "usage: TEST --printing=PATH --quiet=PATH [--launcher=ARG]... [--eol=lf|crlf] [--windows]";

    pitest::CaseFolder folder;
    const fs::path file = folder.path / c.file;
    if (c.before)
        pitest::write_file(file, pitest::with_eol(*c.before));

    std::vector<std::string> argv = o.launcher;
    argv.push_back(c.program == P::printing ? o.printing : o.quiet);
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    pitest::Result r = pitest::run(argv, folder.path.string(), pitest::Stdout::pipe, false, {"LC_ALL=C.UTF-8"});

    if (c.code) {
        EXPECT_EQ(r.code, *c.code);
        EXPECT_EQ(r.err, "");
    }
    if (c.out) {
        EXPECT_TRUE(std::regex_match(r.out, std::regex(*c.out))) << "stdout: " << r.out;
    }
    if (c.after) {
        ASSERT_TRUE(fs::is_regular_file(file)) << c.file << " should exist";
        EXPECT_EQ(pitest::read_file(file), pitest::with_eol(*c.after)) << "content of " << c.file;
    } else {
        EXPECT_FALSE(fs::exists(file)) << c.file << " should not exist";
    }
    // Nothing else appears in the case folder, such as a file under a pattern's name.
    for (const auto &entry : fs::directory_iterator(folder.path)) {
        const fs::path name = entry.path().filename();
        EXPECT_TRUE(name == "folder" || name == "out.txt" || folder.path / name == file)
            << "unexpected file: " << name;
    }
}

std::string case_name(const ::testing::TestParamInfo<WindowsCase> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Paths, WindowsPrograms, ::testing::ValuesIn(paths), case_name);
INSTANTIATE_TEST_SUITE_P(WideText, WindowsPrograms, ::testing::ValuesIn(wide_text), case_name);
INSTANTIATE_TEST_SUITE_P(NarrowText, WindowsPrograms, ::testing::ValuesIn(narrow_text), case_name);
INSTANTIATE_TEST_SUITE_P(Stop32, WindowsPrograms, ::testing::ValuesIn(stop32), case_name);
INSTANTIATE_TEST_SUITE_P(Stop64, WindowsPrograms, ::testing::ValuesIn(stop64), case_name);

}  // namespace
