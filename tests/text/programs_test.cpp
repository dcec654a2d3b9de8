// pi_text and pi_text_quiet as a user sees them, in the text width given by
// PI_TEXT_WIDTH (the same table runs against the programs of each width).
#include <string>
#include <vector>

#include "blackbox.h"
#include "reference.h"
#include "run_time_stop.h"

using pitest::Case;
using pitest::exact_text;
using P = pitest::Program;
using S = pitest::Stdout;

namespace {

// Both programs print this same line when started without parameters, and do so on standard output
// with exit code 0, as no_args and quiet_no_args expect. It says "pi" for either program, unlike
// the --help texts, which give each program's own name. A usage line that cannot be written is
// still an error: usage_stdout_full expects exit code 2.
const std::string usage = "usage: pi #DIGITS [FILE]\n";
// For n = 10 the digit text is "0" and the ten digits 3141592653, so with the line end this is
// "03141592653\n", 12 bytes. The same string stands for standard output in the rows without FILE
// and for the content of FILE in the others, so the line end is part of what a file must hold. The
// different spellings of ten, such as "$A", "0X0a" and "   10", are all held to it.
const std::string ten = exact_text(10) + "\n";
// What out.txt holds before a run, in the rows that need an existing file. Its length matters: it
// has 41 bytes against the 12 of ten, so a program that wrote over the file without emptying it
// would leave 29 old bytes behind, and file_replaced would fail. Keep it longer than any digit
// text written over it. Where a row gives it as both before and after, the run must leave the file
// as it was.
const std::string old = "previous content, longer than the digits\n";
// An environment entry for the rows whose parameters hold bytes beyond ASCII. LC_ALL takes
// precedence over the other locale variables, so the program decodes its parameters as UTF-8
// whatever the locale of the person running the tests. Under it the two bytes of pi_sign are one
// character, while the 0xFF of bytes_echoed_as_held starts none and still has to come back as the
// same byte.
const std::string utf8 = "LC_ALL=C.UTF-8";
// Serves in two places: as a count, alone or after a valid "1", where it must be rejected and
// echoed, and as a missing folder in the FILE name, where it must come back in the "Cannot open"
// message. The expected text is built from the same bytes as the parameter, so a lost or replaced
// byte shows up as a difference.
const std::string pi_sign = "\xCF\x80";  // U+03C0 in UTF-8

// Taken from a macro instead of being spelt out, so the version rows follow the PI_PROJECT_VERSION
// this test is compiled with; the programs have to be built with the same value. The rows put the
// program's name and " (pi-spigot) " in front of it and a line end after it.
const std::string version = PITEST_TEXT_OF(PI_PROJECT_VERSION);
// The expected --help output of pi_text, down to its last line end; a change of wording in the
// program has to be made here too. The adjacent literals are joined without a separator, so each
// line carries its own "\n". The limit 16953818 in the text is the one the rows below rely on:
// above_exact_range expects 16953819 to stop with error 201, while out_of_memory expects 16953818
// to be accepted and to fail only for want of memory, with 203.
const std::string help =
    "usage: pi_text #DIGITS [FILE]\n"
    "Writes 0 and the first #DIGITS digits of pi, then a line end, to\n"
    "standard output, or into FILE, which is created, or emptied, first.\n"
    "#DIGITS is a decimal number, or hexadecimal after $, x, X, 0x or 0X, from 0\n"
    "to 16953818.\n"
    "  pi_text --help     shows this text\n"
    "  pi_text --version  shows the version\n"
    "The manual: man pi_text\n";
// Its promises are checked by rows of their own. That nothing is written on success is why
// quiet_stdout_closed and quiet_stdout_full expect exit code 0 where pi_text would give 2. That
// FILE is never opened is why a folder, or a name in a missing folder, is no error for this
// program. The upper limit is the same as in help, so both texts change together.
const std::string quiet_help =
    "usage: pi_text_quiet #DIGITS [FILE]\n"
    "Computes the same digits as pi_text #DIGITS and discards them: nothing\n"
    "is written when it succeeds, and FILE is never opened. #DIGITS is a\n"
    "decimal number, or hexadecimal after $, x, X, 0x or 0X, from 0 to 16953818.\n"
    "  pi_text_quiet --help     shows this text\n"
    "  pi_text_quiet --version  shows the version\n"
    "The manual: man pi_text_quiet\n";

// The echo of a rejected count, expected on standard output with exit code 1. The parameter goes
// in as given, neither trimmed nor quoted: "10 " yields "Invalid # digits: 10 \n" with its blank
// kept, and an empty parameter leaves just the blank after the colon. Misspelt options such as
// "-h" or "--HELP" take this way as well, since a first parameter that is not exactly an option is
// read as a count.
std::string invalid(const std::string &arg) { return "Invalid # digits: " + arg + "\n"; }

// The run-time error stop, with c.code as the error number: its message on
// standard output, with whatever code address the program reports (8
// hexadecimal digits in 32-bit builds, 16 in 64-bit ones), and nothing on
// standard error.
Case stopped(Case c)
{
    // The message is expected only where standard output is a pipe; with a closed stream, as in
    // stop_stdout_closed, c.out stays as the row left it. The width 0 accepts either address
    // length, so one table serves 32-bit and 64-bit programs: code 201 gives "Runtime error 201 at
    // ([0-9A-F]{8}){1,2}" and a line end. The row must therefore set its code before it is passed
    // in.
    if (c.stdout_to == S::pipe)
        c.out = pitest::runtime_error_pattern(c.code, 0, "\n");
    // Without this mark the brackets and braces of the address would be taken as plain characters.
    // The other rows must stay unmarked for the opposite reason: usage contains "[FILE]", which a
    // regular expression would read as a set of characters.
    c.out_is_pattern = true;
    // The parameter is a copy, so a row can be written in place as a braced temporary and come
    // back completed as an element of the table.
    return c;
}

// The rows pin down the order of the program's steps. The count is parsed first (exit code 1),
// then checked against the range (201), then FILE is opened (2), and only then is memory sought
// (203). So 16953819 with an existing out.txt leaves the old content, while 16953818 under the
// memory limit leaves the file empty. In quiet_hex, $FFFFFFF6 read as 32 bits is -10, and the
// minus sign makes it 10. Designated initialisers must follow the order in which Case declares its
// members, so a new field goes into a row at its declared place.
const Case cases[] = {
    // name                     program      arguments              stdout          stderr exit  out.txt before, after
    {"no_args",                 P::printing, {},                    usage, "", 0},
    {"quiet_no_args",           P::quiet,    {},                    usage, "", 0},
    {"ten",                     P::printing, {"10"},                ten, "", 0},
    {"thousand",                P::printing, {"1000"},              exact_text(1000) + "\n", "", 0},
    {"held_nines_written",      P::printing, {"768"},               exact_text(768) + "\n", "", 0},
    {"quiet_ten",               P::quiet,    {"10"},                "", "", 0},

    // every way to write 0 and 10
    {"zero",                    P::printing, {"0"},                 "0\n", "", 0},
    {"minus_zero",              P::printing, {"-0"},                "0\n", "", 0},
    {"plus_zero",               P::printing, {"+0"},                "0\n", "", 0},
    {"zeros",                   P::printing, {"000"},               "0\n", "", 0},
    {"dollar_zero",             P::printing, {"$0"},                "0\n", "", 0},
    {"hex_zero",                P::printing, {"0x0"},               "0\n", "", 0},
    {"plus_ten",                P::printing, {"+10"},               ten, "", 0},
    {"dollar_upper",            P::printing, {"$A"},                ten, "", 0},
    {"dollar_lower",            P::printing, {"$a"},                ten, "", 0},
    {"x_prefix",                P::printing, {"x0a"},               ten, "", 0},
    {"upper_x_prefix",          P::printing, {"X0A"},               ten, "", 0},
    {"0x_prefix",               P::printing, {"0x0A"},              ten, "", 0},
    {"0X_prefix",               P::printing, {"0X0a"},              ten, "", 0},
    {"leading_blanks",          P::printing, {"   10"},             ten, "", 0},
    {"long_hex",                P::printing, {"$000000000A"},       ten, "", 0},
    {"quiet_hex",               P::quiet,    {"-$FFFFFFF6"},        "", "", 0},

    // rejected counts: the text echoed as received, exit code 1
    {"trailing_blank",          P::printing, {"10 "},               invalid("10 "), "", 1},
    {"exponent",                P::printing, {"1e3"},               invalid("1e3"), "", 1},
    {"fraction",                P::printing, {"10.5"},              invalid("10.5"), "", 1},
    {"point_zero",              P::printing, {"10.0"},              invalid("10.0"), "", 1},
    {"above_32_bits",           P::printing, {"2147483648"},        invalid("2147483648"), "", 1},
    {"below_32_bits",           P::printing, {"-2147483649"},       invalid("-2147483649"), "", 1},
    {"eleven_nines",            P::printing, {"99999999999"},       invalid("99999999999"), "", 1},
    {"hex_33_bits",             P::printing, {"$100000000"},        invalid("$100000000"), "", 1},
    {"bad_hex_digit",           P::printing, {"0x1G"},              invalid("0x1G"), "", 1},
    {"lone_minus",              P::printing, {"-"},                 invalid("-"), "", 1},
    {"lone_dollar",             P::printing, {"$"},                 invalid("$"), "", 1},
    {"tab_first",               P::printing, {"\t10"},              invalid("\t10"), "", 1},
    {"empty",                   P::printing, {""},                  invalid(""), "", 1},
    {"inner_blank",             P::printing, {"1 0"},               invalid("1 0"), "", 1},
    {.name = "rejected_file_untouched", .program = P::printing, .args = {"1e3", "out.txt"}, .out = invalid("1e3"),
     .err = "", .code = 1, .before = old, .after = old},
    {"rejected_file_not_made",  P::printing, {"abc", "out.txt"},    invalid("abc"), "", 1},
    {"quiet_rejected",          P::quiet,    {"10 "},               invalid("10 "), "", 1},
    {.name = "non_ascii_echoed", .program = P::printing, .args = {pi_sign}, .out = invalid(pi_sign),
     .err = "", .code = 1, .env = {utf8}},
    {.name = "quiet_non_ascii_echoed", .program = P::quiet, .args = {"1" + pi_sign}, .out = invalid("1" + pi_sign),
     .err = "", .code = 1, .env = {utf8}},
    // a byte that is no UTF-8 comes back as it was given
    {.name = "bytes_echoed_as_held", .program = P::printing, .args = {"1\xFF"}, .out = invalid("1\xFF"),
     .err = "", .code = 1, .env = {utf8}},

    // FILE: created before the computation, emptied if present
    {.name = "file_created", .program = P::printing, .args = {"10", "out.txt"}, .out = "", .err = "", .code = 0,
     .after = ten},
    {.name = "file_replaced", .program = P::printing, .args = {"10", "out.txt"}, .out = "", .err = "", .code = 0,
     .before = old, .after = ten},
    {.name = "third_arg_ignored", .program = P::printing, .args = {"10", "out.txt", "x"}, .out = "",
     .err = "", .code = 0, .before = old, .after = ten},
    {.name = "file_zero", .program = P::printing, .args = {"$0", "out.txt"}, .out = "", .err = "", .code = 0,
     .before = old, .after = "0\n"},
    {.name = "quiet_file_untouched", .program = P::quiet, .args = {"10", "out.txt"}, .out = "", .err = "", .code = 0,
     .before = old, .after = old},
    {"quiet_file_not_made",     P::quiet,    {"10", "out.txt"},     "", "", 0},
    {"quiet_file_is_folder",    P::quiet,    {"10", "folder"},      "", "", 0},
    {"quiet_file_dir_missing",  P::quiet,    {"10", "missing/out.txt"}, "", "", 0},

    // FILE that cannot be created: said on standard output, exit code 2
    {"file_is_folder",          P::printing, {"10", "folder"},      "Cannot open folder\n", "", 2},
    {"file_dir_missing",        P::printing, {"10", "missing/out.txt"}, "Cannot open missing/out.txt\n", "", 2},
    {"file_empty_name",         P::printing, {"10", ""},            "Cannot open \n", "", 2},
    {.name = "file_name_non_ascii", .program = P::printing, .args = {"10", pi_sign + "/x"},
     .out = "Cannot open " + pi_sign + "/x\n", .err = "", .code = 2, .env = {utf8}},

    // output that cannot be written: said on standard error, exit code 2
    {"file_full",               P::printing, {"10", "/dev/full"},   "", "Cannot write /dev/full\n", 2},
    {.name = "stdout_full", .program = P::printing, .args = {"10"}, .out = "",
     .err = "Cannot write standard output\n", .code = 2, .stdout_to = S::full},
    {.name = "stdout_closed", .program = P::printing, .args = {"10"}, .out = "",
     .err = "Cannot write standard output\n", .code = 2, .stdout_to = S::closed},
    {.name = "usage_stdout_full", .program = P::quiet, .args = {}, .out = "",
     .err = "Cannot write standard output\n", .code = 2, .stdout_to = S::full},
    {.name = "rejected_stdout_full", .program = P::printing, .args = {"1e3"}, .out = "",
     .err = "Cannot write standard output\n", .code = 2, .stdout_to = S::full},
    {.name = "quiet_stdout_closed", .program = P::quiet, .args = {"10"}, .out = "", .err = "", .code = 0,
     .stdout_to = S::closed},
    {.name = "quiet_stdout_full", .program = P::quiet, .args = {"10"}, .out = "", .err = "", .code = 0,
     .stdout_to = S::full},

    // counts that cannot be computed: run-time error 201, before FILE is created
    stopped({.name = "negative", .program = P::printing, .args = {"-5"}, .code = 201}),
    stopped({.name = "minus_one_hex", .program = P::printing, .args = {"$FFFFFFFF"}, .code = 201}),
    stopped({.name = "negative_file_kept", .program = P::printing, .args = {"-5", "out.txt"}, .code = 201,
             .before = old, .after = old}),
    stopped({.name = "negative_no_file", .program = P::printing, .args = {"-1", "out.txt"}, .code = 201}),
    stopped({.name = "above_exact_range", .program = P::printing, .args = {"16953819", "out.txt"}, .code = 201,
             .before = old, .after = old}),
    stopped({.name = "largest_count", .program = P::printing, .args = {"2147483647"}, .code = 201}),
    stopped({.name = "smallest_count", .program = P::printing, .args = {"$80000000", "out.txt"}, .code = 201,
             .before = old, .after = old}),
    stopped({.name = "quiet_negative", .program = P::quiet, .args = {"-5"}, .code = 201}),
    stopped({.name = "quiet_above_range", .program = P::quiet, .args = {"$7FFFFFFF", "out.txt"}, .code = 201,
             .before = old, .after = old}),
    stopped({.name = "stop_stdout_closed", .program = P::printing, .args = {"-5"}, .code = 201,
             .stdout_to = S::closed}),

    // memory that cannot be had: run-time error 203; FILE was created and stays empty
    stopped({.name = "out_of_memory", .program = P::printing, .args = {"16953818"}, .code = 203,
             .memory_limit = true}),
    stopped({.name = "out_of_memory_file", .program = P::printing, .args = {"16953818", "out.txt"}, .code = 203,
             .before = old, .after = "", .memory_limit = true}),
    stopped({.name = "quiet_out_of_memory", .program = P::quiet, .args = {"16953818"}, .code = 203,
             .memory_limit = true}),
    // FILE is opened first: a name that cannot be created is refused before any memory is sought
    {.name = "file_refused_first", .program = P::printing, .args = {"16953818", "folder"},
     .out = "Cannot open folder\n", .err = "", .code = 2, .memory_limit = true},

    // --help and --version: only as the first parameter, and only so spelt
    {"help",                    P::printing, {"--help"},            help, "", 0},
    {"version",                 P::printing, {"--version"},         "pi_text (pi-spigot) " + version + "\n", "", 0},
    {"quiet_help",              P::quiet,    {"--help"},            quiet_help, "", 0},
    {"quiet_version",           P::quiet,    {"--version"},         "pi_text_quiet (pi-spigot) " + version + "\n", "", 0},
    {.name = "help_file_untouched", .program = P::printing, .args = {"--help", "out.txt", "x"}, .out = help,
     .err = "", .code = 0, .before = old, .after = old},
    {"version_file_not_made",   P::printing, {"--version", "out.txt"}, "pi_text (pi-spigot) " + version + "\n", "", 0},
    {.name = "help_stdout_full", .program = P::printing, .args = {"--help"}, .out = "",
     .err = "Cannot write standard output\n", .code = 2, .stdout_to = S::full},
    {.name = "quiet_version_stdout_closed", .program = P::quiet, .args = {"--version"}, .out = "",
     .err = "Cannot write standard output\n", .code = 2, .stdout_to = S::closed},
    {"short_h",                 P::printing, {"-h"},                invalid("-h"), "", 1},
    {"help_upper_case",         P::printing, {"--HELP"},            invalid("--HELP"), "", 1},
    {"help_with_value",         P::printing, {"--help=x"},          invalid("--help=x"), "", 1},
    {"help_one_dash",           P::printing, {"-help"},             invalid("-help"), "", 1},
    {"help_blank_before",       P::printing, {" --help"},           invalid(" --help"), "", 1},
    {"version_capital",         P::printing, {"--Version"},         invalid("--Version"), "", 1},
    {"quiet_short_h",           P::quiet,    {"-h"},                invalid("-h"), "", 1},
    {.name = "help_as_file", .program = P::printing, .args = {"10", "--help"}, .out = "", .err = "", .code = 0,
     .others = {{"--help", ten}}},
    {.name = "version_as_file", .program = P::printing, .args = {"10", "--version"}, .out = "", .err = "",
     .code = 0, .others = {{"--version", ten}}},
    {"quiet_help_second",       P::quiet,    {"10", "--help"},      "", "", 0},

    // each standard stream closed in turn: FILE holds the digits, or is left
    // empty by the run-time error stop, and never holds a message
    {.name = "file_stdin_closed", .program = P::printing, .args = {"10", "out.txt"}, .out = "", .err = "",
     .code = 0, .before = old, .after = ten, .closed = {0}},
    {.name = "file_stdout_closed", .program = P::printing, .args = {"10", "out.txt"}, .out = "", .err = "",
     .code = 0, .before = old, .after = ten, .stdout_to = S::closed},
    {.name = "file_stderr_closed", .program = P::printing, .args = {"10", "out.txt"}, .out = "", .err = "",
     .code = 0, .before = old, .after = ten, .closed = {2}},
    {.name = "file_all_closed", .program = P::printing, .args = {"10", "out.txt"}, .out = "", .err = "",
     .code = 0, .after = ten, .stdout_to = S::closed, .closed = {0, 2}},
    {.name = "file_full_stderr_closed", .program = P::printing, .args = {"10", "/dev/full"}, .out = "",
     .err = "", .code = 2, .closed = {2}},
    stopped({.name = "out_of_memory_file_stdout_closed", .program = P::printing, .args = {"16953818", "out.txt"},
             .code = 203, .before = old, .after = "", .stdout_to = S::closed, .memory_limit = true}),
    stopped({.name = "out_of_memory_file_stdin_closed", .program = P::printing, .args = {"16953818", "out.txt"},
             .code = 203, .before = old, .after = "", .memory_limit = true, .closed = {0}}),
    stopped({.name = "out_of_memory_file_stderr_closed", .program = P::printing, .args = {"16953818", "out.txt"},
             .code = 203, .before = old, .after = "", .memory_limit = true, .closed = {2}}),

    // a name that leads to a closed standard stream, or a link to a name that cannot be made, is refused
    // at once; on the way to a refusal an existing FILE is never emptied, a new one never left
    {.name = "closed_stdin_as_file", .program = P::printing, .args = {"1000000", "/dev/stdin"},
     .out = "Cannot open /dev/stdin\n", .err = "", .code = 2, .closed = {0}, .within_ms = 1000, .posix_only = true},
    {.name = "closed_stderr_as_file", .program = P::printing, .args = {"1000000", "/dev/stderr"},
     .out = "Cannot open /dev/stderr\n", .err = "", .code = 2, .closed = {2}, .within_ms = 1000, .posix_only = true},
    {.name = "dangling_link_at_once", .program = P::printing, .args = {"1000000", "link"}, .out = "Cannot open link\n",
     .err = "", .code = 2, .others = {{"link", "(not a file)"}}, .within_ms = 1000,
     .links = {{"link", "missing/out.txt"}}, .posix_only = true},
    {.name = "link_chain_to_new_file", .program = P::printing, .args = {"10", "link"}, .out = "", .err = "",
     .code = 0, .after = ten, .others = {{"link", ten}, {"next", ten}},
     .links = {{"link", "next"}, {"next", "./folder/../out.txt"}}, .posix_only = true},
    {.name = "stdout_as_file", .program = P::printing, .args = {"10", "/dev/stdout"}, .out = ten, .err = "",
     .code = 0, .posix_only = true},
    {.name = "link_to_existing_file", .program = P::printing, .args = {"10", "link"}, .out = "", .err = "",
     .code = 0, .before = old, .after = ten, .others = {{"link", ten}}, .links = {{"link", "out.txt"}},
     .posix_only = true},
    // the system follows 40 links in one name, and no more
    {.name = "link_chain_of_40", .program = P::printing, .args = {"10", "link0"}, .out = "", .err = "",
     .code = 0, .after = ten, .others = pitest::reading(pitest::link_chain(40), ten),
     .links = pitest::link_chain(40), .posix_only = true},
    {.name = "link_chain_of_41_at_once", .program = P::printing, .args = {"1000000", "link0"},
     .out = "Cannot open link0\n", .err = "", .code = 2,
     .others = pitest::reading(pitest::link_chain(41), "(not a file)"), .within_ms = 1000,
     .links = pitest::link_chain(41), .posix_only = true},
    {.name = "unwritable_fifo_at_once", .program = P::printing, .args = {"1000000", "fifo"},
     .out = "Cannot open fifo\n", .err = "", .code = 2, .others = {{"fifo", "(not a file)"}}, .within_ms = 1000,
     .posix_only = true, .fifos = {"fifo"}},
    {.name = "descriptor_limit_file_kept", .program = P::printing, .args = {"1000", "out.txt"},
     .out = "Cannot open out.txt\n", .err = "", .code = 2, .before = old, .after = old, .closed = {0},
     .open_files = 3, .posix_only = true},
    {.name = "descriptor_limit_stderr_closed", .program = P::printing, .args = {"1000", "out.txt"},
     .out = "Cannot open out.txt\n", .err = "", .code = 2, .before = old, .after = old, .closed = {2},
     .open_files = 3, .posix_only = true},
    {.name = "descriptor_limit_no_file_left", .program = P::printing, .args = {"1000", "out.txt"},
     .out = "Cannot open out.txt\n", .err = "", .code = 2, .closed = {0}, .open_files = 3, .posix_only = true},
};

// Adds nothing to the shared fixture; it exists to give these tests a suite name of their own,
// which the macros below need for TEST_P and the instantiation to find each other.
class TextPrograms : public pitest::BlackBox {};

// One row makes one test, so a failing row is reported by itself and the remaining rows still run.
// Rows with within_ms set ask for a count of 1000000 and allow one second: the refusal has to come
// before the digits are computed, not after.
TEST_P(TextPrograms, Run) { check(GetParam()); }

#if PI_TEXT_WIDTH == 16
// The prefix keeps the results of the two widths apart, since both builds run the same rows under
// the same suite name. GoogleTest evaluates ValuesIn when it registers the parameterised tests,
// after the table has been initialised. Names given to it must be unique and consist of letters,
// digits and underscores, so a new row should keep to that; 0x_prefix and 0X_prefix differ in case
// alone.
INSTANTIATE_TEST_SUITE_P(Text16, TextPrograms, ::testing::ValuesIn(cases), pitest::case_name);
#else
// Taken for any width other than 16, and also where PI_TEXT_WIDTH is not defined, because the
// preprocessor reads an unknown name as 0. The rows are identical to those above, so both widths
// are held to the same output, exit codes and files.
INSTANTIATE_TEST_SUITE_P(Text8, TextPrograms, ::testing::ValuesIn(cases), pitest::case_name);
#endif

}  // namespace
