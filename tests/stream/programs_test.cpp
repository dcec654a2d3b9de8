// pi_stream and pi_stream_quiet as a user sees them.
#include "blackbox.h"
#include "reference.h"

using pitest::Case;
using pitest::exact_text;
using P = pitest::Program;
using S = pitest::Stdout;

namespace {

// Expected on standard error, with exit code 1, when a program gets no arguments. Both programs
// share this one line, so it names neither of them. The strings from here on are initialised in
// the order they stand and the table below is built from them, so they must stay above it.
const std::string usage = "usage: pi #DIGITS [FILE]\n";
// exact_text(10) is 11 characters, the leading 0 and ten digits of pi: 03141592653. The line end
// is the program's own addition, which makes 12 in all, and it is expected in FILE just as on
// standard output.
const std::string ten = exact_text(10) + "\n";
// Put into out.txt before a run. Its length matters: it has 41 characters against the 12 of ten,
// so a program that wrote over FILE without emptying it would leave 29 old characters behind the
// digits and fail the comparison. Where a row gives it as both before and after, the run must
// leave the file alone.
const std::string old = "previous content, longer than the digits\n";
// Taken from the build's PI_PROJECT_VERSION macro instead of being written out, so the --version
// rows follow the project's version without an edit here. Those rows put the program's name and
// "(pi-spigot)" before it and a line end after it.
const std::string version = PITEST_TEXT_OF(PI_PROJECT_VERSION);

// Expected on standard output with exit code 0, also when further arguments follow --help. The
// limit 16953818 is spelt out here, in the quiet text and in the rows at and just above it, so a
// change of range has to reach all of them. Other spellings do not ask for this text: "-h" or
// "--help " is read as a count without digits, which is 0, and prints "0" and a line end.
const std::string help =
    "usage: pi_stream #DIGITS [FILE]\n"
    "Writes 0 and the first #DIGITS digits of pi (0 to 16953818), then a line\n"
    "end, to standard output, or into FILE, which is created, or emptied once\n"
    "the digits are ready.\n"
    "  pi_stream --help     shows this text\n"
    "  pi_stream --version  shows the version\n"
    "The manual: man pi_stream\n";
// The quiet program has its own text because its promises differ. The rows hold it to them:
// out.txt keeps its old content, and a folder, a missing directory or /dev/full as FILE still ends
// with exit code 0. The silence is about the digits only, since this text and the version do go to
// standard output and fail with code 2 if that is closed.
const std::string quiet_help =
    "usage: pi_stream_quiet #DIGITS [FILE]\n"
    "Computes the same digits as pi_stream #DIGITS (0 to 16953818) and discards\n"
    "them: nothing is written when it succeeds, and FILE is never opened.\n"
    "  pi_stream_quiet --help     shows this text\n"
    "  pi_stream_quiet --version  shows the version\n"
    "The manual: man pi_stream_quiet\n";

// Exit codes: 0 success, 1 no arguments, 2 FILE or standard output cannot be opened or written, 3
// count refused, 4 out of memory. Where two failures meet, the row fixes which wins: "-1" with a
// missing directory gives 3, so the count is judged before FILE. 429496730 fits in 32 bits, but
// ten times it is 4294967300, which wraps to 4, so a program without the range check would size
// its array wrongly. Refusals must repeat the argument as typed, blanks and trailing letters
// included. Designated fields must keep the order in which Case declares them.
const Case cases[] = {
    // name                  program      arguments             stdout  stderr  exit  out.txt before, after
    {"no_args",              P::printing, {},                   "", usage, 1},
    {"quiet_no_args",        P::quiet,    {},                   "", usage, 1},
    {"ten",                  P::printing, {"10"},               ten, "", 0},
    {"zero",                 P::printing, {"0"},                "0\n", "", 0},
    {"not_a_number",         P::printing, {"abc"},              "0\n", "", 0},
    {"empty_count",          P::printing, {""},                 "0\n", "", 0},
    {"minus_zero",           P::printing, {"-0"},               "0\n", "", 0},
    {"trailing_letters",     P::printing, {"12abc"},            exact_text(12) + "\n", "", 0},
    {"blanks_and_plus",      P::printing, {" \t+10"},           ten, "", 0},
    {"one",                  P::printing, {"1"},                "02\n", "", 0},
    {"last_digit_low",       P::printing, {"32"},               exact_text(31) + "4\n", "", 0},
    {"last_digit_raised",    P::printing, {"50"},               exact_text(50) + "\n", "", 0},
    {"six_nines_paid_out",   P::printing, {"768"},              exact_text(768) + "\n", "", 0},
    {"after_six_nines",      P::printing, {"769"},              exact_text(769) + "\n", "", 0},
    {"thousand",             P::printing, {"1000"},             exact_text(1000) + "\n", "", 0},
    {"quiet_ten",            P::quiet,    {"10"},               "", "", 0},
    {"quiet_not_a_number",   P::quiet,    {"abc"},              "", "", 0},

    // FILE: created or emptied after the computation; the quiet program never opens it
    {.name = "file_created", .program = P::printing, .args = {"10", "out.txt"}, .out = "", .err = "", .code = 0,
     .after = ten},
    {.name = "file_replaced", .program = P::printing, .args = {"10", "out.txt"}, .out = "", .err = "", .code = 0,
     .before = old, .after = ten},
    {.name = "third_arg_ignored", .program = P::printing, .args = {"10", "out.txt", "x"}, .out = "",
     .err = "", .code = 0, .before = old, .after = ten},
    {.name = "file_zero", .program = P::printing, .args = {"0", "out.txt"}, .out = "", .err = "", .code = 0,
     .before = old, .after = "0\n"},
    {"file_is_folder",       P::printing, {"10", "folder"},     "", "Cannot open folder\n", 2},
    {"file_dir_missing",     P::printing, {"10", "missing/out.txt"}, "", "Cannot open missing/out.txt\n", 2},
    {"file_empty_name",      P::printing, {"10", ""},           "", "Cannot open \n", 2},
    {.name = "quiet_file_untouched", .program = P::quiet, .args = {"10", "out.txt"}, .out = "", .err = "", .code = 0,
     .before = old, .after = old},
    {"quiet_file_not_made",  P::quiet,    {"10", "out.txt"},    "", "", 0},
    {"quiet_file_is_folder", P::quiet,    {"10", "folder"},     "", "", 0},
    {"quiet_file_dir_missing", P::quiet,  {"10", "missing/out.txt"}, "", "", 0},
    {"quiet_file_full",      P::quiet,    {"10", "/dev/full"},  "", "", 0},

    // counts outside 0..16,953,818 are refused before anything is computed or opened
    {.name = "negative", .program = P::printing, .args = {"-1", "out.txt"}, .out = "",
     .err = "Invalid # digits: -1\n", .code = 3, .before = old, .after = old},
    {"negative_dir_missing", P::printing, {"-1", "missing/out.txt"}, "", "Invalid # digits: -1\n", 3},
    {"above_exact_range",    P::printing, {"16953819"},         "", "Invalid # digits: 16953819\n", 3},
    {"wrapping_count",       P::printing, {"429496730"},        "", "Invalid # digits: 429496730\n", 3},
    {"beyond_32_bits",       P::printing, {"99999999999", "out.txt"}, "", "Invalid # digits: 99999999999\n", 3},
    {"beyond_32_bits_neg",   P::printing, {" -99999999999"},    "", "Invalid # digits:  -99999999999\n", 3},
    {"argument_unchanged",   P::printing, {" +16953819xyz"},    "", "Invalid # digits:  +16953819xyz\n", 3},
    {"quiet_negative",       P::quiet,    {"-5"},               "", "Invalid # digits: -5\n", 3},
    {"quiet_beyond_32_bits", P::quiet,    {"4294967306"},       "", "Invalid # digits: 4294967306\n", 3},

    // output that cannot be written is reported
    {.name = "stdout_full", .program = P::printing, .args = {"10"}, .out = "",
     .err = "Cannot write standard output\n", .code = 2, .stdout_to = S::full},
    {.name = "stdout_closed", .program = P::printing, .args = {"10"}, .out = "",
     .err = "Cannot write standard output\n", .code = 2, .stdout_to = S::closed},
    {"file_full",            P::printing, {"10", "/dev/full"},  "", "Cannot write /dev/full\n", 2},
    {.name = "file_full_stdout_closed", .program = P::printing, .args = {"10", "/dev/full"}, .out = "",
     .err = "Cannot write /dev/full\n", .code = 2, .stdout_to = S::closed},
    {.name = "file_stdout_closed", .program = P::printing, .args = {"10", "out.txt"}, .out = "", .err = "", .code = 0,
     .before = old, .after = ten, .stdout_to = S::closed},
    {.name = "quiet_stdout_closed", .program = P::quiet, .args = {"10"}, .out = "", .err = "", .code = 0,
     .stdout_to = S::closed},
    {.name = "quiet_stdout_full", .program = P::quiet, .args = {"10"}, .out = "", .err = "", .code = 0,
     .stdout_to = S::full},

    // memory that cannot be had: nothing written, FILE not opened
    {.name = "out_of_memory", .program = P::printing, .args = {"16953818", "out.txt"}, .out = "",
     .err = "Out of memory\n", .code = 4, .before = old, .after = old, .memory_limit = true},
    {.name = "out_of_memory_stdout", .program = P::printing, .args = {"12000000"}, .out = "",
     .err = "Out of memory\n", .code = 4, .memory_limit = true},
    {.name = "quiet_out_of_memory", .program = P::quiet, .args = {"16953818"}, .out = "",
     .err = "Out of memory\n", .code = 4, .memory_limit = true},

    // --help and --version: only as the first argument, and only so spelt
    {"help",                 P::printing, {"--help"},           help, "", 0},
    {"version",              P::printing, {"--version"},        "pi_stream (pi-spigot) " + version + "\n", "", 0},
    {"quiet_help",           P::quiet,    {"--help"},           quiet_help, "", 0},
    {"quiet_version",        P::quiet,    {"--version"},        "pi_stream_quiet (pi-spigot) " + version + "\n", "", 0},
    {.name = "help_file_untouched", .program = P::printing, .args = {"--help", "out.txt", "x"}, .out = help,
     .err = "", .code = 0, .before = old, .after = old},
    {"version_file_not_made", P::printing, {"--version", "out.txt"}, "pi_stream (pi-spigot) " + version + "\n", "", 0},
    {.name = "help_stdout_full", .program = P::printing, .args = {"--help"}, .out = "",
     .err = "Cannot write standard output\n", .code = 2, .stdout_to = S::full},
    {.name = "quiet_version_stdout_closed", .program = P::quiet, .args = {"--version"}, .out = "",
     .err = "Cannot write standard output\n", .code = 2, .stdout_to = S::closed},
    {"short_h",              P::printing, {"-h"},               "0\n", "", 0},
    {"help_upper_case",      P::printing, {"--HELP"},           "0\n", "", 0},
    {"help_with_value",      P::printing, {"--help=x"},         "0\n", "", 0},
    {"help_one_dash",        P::printing, {"-help"},            "0\n", "", 0},
    {"help_blank_after",     P::printing, {"--help "},          "0\n", "", 0},
    {"version_capital",      P::printing, {"--Version"},        "0\n", "", 0},
    {"quiet_short_h",        P::quiet,    {"-h"},               "", "", 0},
    {.name = "help_as_file", .program = P::printing, .args = {"10", "--help"}, .out = "", .err = "", .code = 0,
     .others = {{"--help", ten}}},
    {.name = "version_as_file", .program = P::printing, .args = {"10", "--version"}, .out = "", .err = "",
     .code = 0, .others = {{"--version", ten}}},
    {"quiet_help_second",    P::quiet,    {"10", "--help"},     "", "", 0},

    // FILE checked before the computation: refused at once, and left as it was
    {.name = "dir_missing_at_once", .program = P::printing, .args = {"1000000", "missing/out.txt"}, .out = "",
     .err = "Cannot open missing/out.txt\n", .code = 2, .within_ms = 1000},
    {.name = "folder_at_once", .program = P::printing, .args = {"1000000", "folder"}, .out = "",
     .err = "Cannot open folder\n", .code = 2, .within_ms = 1000},
    {.name = "below_a_file_at_once", .program = P::printing, .args = {"1000000", "out.txt/x"}, .out = "",
     .err = "Cannot open out.txt/x\n", .code = 2, .before = old, .after = old, .within_ms = 1000},
    {.name = "empty_name_at_once", .program = P::printing, .args = {"1000000", ""}, .out = "",
     .err = "Cannot open \n", .code = 2, .within_ms = 1000},
    {.name = "cannot_create_at_once", .program = P::printing, .args = {"1000000", "/proc/pi-out.txt"}, .out = "",
     .err = "Cannot open /proc/pi-out.txt\n", .code = 2, .within_ms = 1000},
    {"file_dev_null",        P::printing, {"10", "/dev/null"},  "", "", 0},
    {.name = "quiet_file_refused_ignored", .program = P::quiet, .args = {"10", "missing/out.txt"}, .out = "",
     .err = "", .code = 0},
    {.name = "out_of_memory_no_file", .program = P::printing, .args = {"16953818", "out.txt"}, .out = "",
     .err = "Out of memory\n", .code = 4, .memory_limit = true},

    // each standard stream closed in turn: FILE holds the digits and nothing else
    {.name = "file_stdin_closed", .program = P::printing, .args = {"10", "out.txt"}, .out = "", .err = "",
     .code = 0, .before = old, .after = ten, .closed = {0}},
    {.name = "file_stdout_closed_new", .program = P::printing, .args = {"10", "out.txt"}, .out = "", .err = "",
     .code = 0, .after = ten, .stdout_to = S::closed},
    {.name = "file_stderr_closed", .program = P::printing, .args = {"10", "out.txt"}, .out = "", .err = "",
     .code = 0, .before = old, .after = ten, .closed = {2}},
    {.name = "file_all_closed", .program = P::printing, .args = {"10", "out.txt"}, .out = "", .err = "",
     .code = 0, .after = ten, .stdout_to = S::closed, .closed = {0, 2}},
    {.name = "refused_stderr_closed", .program = P::printing, .args = {"10", "missing/out.txt"}, .out = "",
     .err = "", .code = 2, .closed = {2}},
    {.name = "file_full_stderr_closed", .program = P::printing, .args = {"10", "/dev/full"}, .out = "",
     .err = "", .code = 2, .closed = {2}},
    {.name = "out_of_memory_stderr_closed", .program = P::printing, .args = {"16953818", "out.txt"}, .out = "",
     .err = "", .code = 4, .before = old, .after = old, .memory_limit = true, .closed = {0, 2}},
};

// Both programs share this suite, and each row names the one it runs. The rows that close standard
// streams rest on a POSIX rule: open returns the lowest free descriptor. With descriptor 1 closed,
// FILE can itself become descriptor 1, and whatever is then written to standard output lands among
// the digits; with 2 closed, an error message can do the same. Such rows therefore compare the
// whole content of FILE, not just the exit code.
class StreamPrograms : public pitest::BlackBox {};

// The rows with within_ms ask for 1,000,000 digits so that the time tells a refusal made before
// the computation from one made after it; with 10 digits both would be quick and the limit would
// show nothing.
TEST_P(StreamPrograms, Run) { check(GetParam()); }

// case_name supplies the last part of each test's name. GoogleTest accepts there only letters,
// digits and underscores, and no name twice in one suite, so a new row needs a name of its own in
// that form.
INSTANTIATE_TEST_SUITE_P(Table, StreamPrograms, ::testing::ValuesIn(cases), pitest::case_name);

}  // namespace
