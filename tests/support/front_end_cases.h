// The black-box cases on which pi_buffer and pi_stream agree: the command
// line, the count's check, the messages on standard error and the exit
// codes, and the handling of FILE. Each form's table adds its own rows (what
// the digits are at the end of the text) to these.
#pragma once

#include <string>
#include <vector>

#include "blackbox.h"
#include "departures.h"
#include "reference.h"

namespace pitest {

// The cases of the programs pi_FORM and pi_FORM_quiet, whose usage message
// ends with usage_end.
inline std::vector<Case> shared_front_end_cases(const std::string &form, const std::string &usage_end)
{
    using P = Program;
    using S = Stdout;
    // The help and version rows are built from this name, so that one table serves both forms: for
    // "stream" the version row expects a line that begins "pi_stream (pi-spigot) ", and the help
    // ends with "man pi_stream". The usage message below says "pi" instead, whatever the form. The
    // form must be passed in lower case, as in the program's name, since it is also compared with
    // "buffer" further down to choose the wording of the help.
    const std::string printing = "pi_" + form;
    // The rows of this program expect the same checks as those of the printing one: no argument
    // ends with 1, a count out of range with 3, lacking memory with 4. What differs is that a
    // count writes nothing, so a full or closed standard output still ends with 0, and a FILE that
    // could not be opened ("folder", "missing/out.txt") is ignored. Its --version does write,
    // which is why quiet_version_stdout_closed expects 2 where quiet_stdout_closed expects 0.
    const std::string quiet = printing + "_quiet";
    // Expected on standard error, with exit code 1 and an empty standard output, when there is no
    // argument at all. An empty argument is not that case: it reads as the count 0 and prints "0"
    // with exit code 0. Nothing is added after usage_end, so the caller has to pass the end of the
    // message complete with its line end. The other message about arguments, "Invalid # digits: ",
    // repeats the argument as it was typed, " +16953819xyz" included, and not the number read from
    // it.
    const std::string usage = "usage: pi #DIGITS [FILE]" + usage_end;
    // exact_text brings no line end, so it is added here: "0", the ten digits 3141592653 and the
    // line end make 12 bytes. The count must be one at which both forms print pi's digits, as must
    // 0, 12 and 1000 in the rows below. A count such as 6 has no place in this table: where held
    // nines are left out, the text for 6 is that of 5, so its row belongs to the form's own table.
    // The same text is expected on standard output, in out.txt and through links.
    const std::string ten = exact_text(10) + "\n";
    // These 41 bytes must stay longer than the 12 of ten: if a program wrote over out.txt without
    // emptying it, the rest of this text would follow the digits and file_replaced would fail. The
    // text is also what out.txt must hold afterwards where a run may not touch it: after a refused
    // count, when memory is lacking, with --help as the first argument, and for the quiet program.
    // A file emptied too early shows up there even when the exit code and the message are right.
    const std::string old = "previous content, longer than the digits\n";
    // Taking the text from the macro lets the --version rows follow the project's version without
    // a number of their own. The line they expect is the program's name, " (pi-spigot) ", this
    // text and a line end, on standard output. The spelling and the place both matter: "--Version"
    // is read as a count, gives 0 and prints "0", while "--version" after a count is the name of a
    // file that receives the digits, as version_as_file expects.
    const std::string version = PITEST_TEXT_OF(PI_PROJECT_VERSION);
    // pi_buffer leaves out the nines still held: at most as many as the
    // record of bench/digits gives, over the counts it covers.
    const std::string held_nines =
        form != "buffer" ? "\n"
                         : " Nines still held at the end are left out: for the\ncounts to " +
                               std::to_string(recorded_limit()) + ", up to " +
                               std::to_string(most_characters_short("buffer")) + " digits fewer.\n";
    // held_nines continues the line that ends in "ready.", so it brings its own leading blank and
    // line ends, or the line end alone. For "buffer" its two numbers come from the record: a text
    // of 6 characters at count 6 is 6 + 1 - 6 = 1 short, and the largest such value is printed. A
    // new record with other numbers changes what this text expects, and the program's help has to
    // change with it. The limit 16953818 is written out here and in quiet_help, and the rows with
    // 16953818 and 16953819 sit on either side of it.
    const std::string help =
        "usage: " + printing + " #DIGITS [FILE]\n"
        "Writes 0 and the first #DIGITS digits of pi (0 to 16953818), then a line\n"
        "end, to standard output, or into FILE, which is created, or emptied once\n"
        "the digits are ready." + held_nines +
        "  " + printing + " --help     shows this text\n"
        "  " + printing + " --version  shows the version\n"
        "The manual: man " + printing + "\n";
    // The sentence on held nines is left out here, as this program prints no digits; it refers to
    // the printing program for them, so both names occur in the text, and the last line names the
    // quiet program's own manual. Quiet applies to the digits alone: --help has to write this to
    // standard output and end with 0. "-h" is no short form of it but a count that reads as 0, for
    // which quiet_short_h expects no output at all.
    const std::string quiet_help =
        "usage: " + quiet + " #DIGITS [FILE]\n"
        "Computes the same digits as " + printing + " #DIGITS (0 to 16953818) and discards\n"
        "them: nothing is written when it succeeds, and FILE is never opened.\n"
        "  " + quiet + " --help     shows this text\n"
        "  " + quiet + " --version  shows the version\n"
        "The manual: man " + quiet + "\n";

    // The rows together fix the order of the steps. --help and --version come first, then the
    // count: "-1" with a missing folder ends with 3, not 2. FILE is checked next, so 1000000
    // digits into a missing folder are refused within 1000 ms, but it is emptied late, since
    // out_of_memory keeps the old content. Two counts test for 32-bit wrapping: 4294967306 is 2^32
    // + 10, and ten times 429496730 is 2^32 + 4. C++ wants designated initialisers in the order of
    // Case's fields, so a new row must keep that order.
    return {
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
        {"version",              P::printing, {"--version"},        printing + " (pi-spigot) " + version + "\n", "", 0},
        {"quiet_help",           P::quiet,    {"--help"},           quiet_help, "", 0},
        {"quiet_version",        P::quiet,    {"--version"},        quiet + " (pi-spigot) " + version + "\n", "", 0},
        {.name = "help_file_untouched", .program = P::printing, .args = {"--help", "out.txt", "x"}, .out = help,
         .err = "", .code = 0, .before = old, .after = old},
        {"version_file_not_made", P::printing, {"--version", "out.txt"}, printing + " (pi-spigot) " + version + "\n", "", 0},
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

        // a name that leads to a closed standard stream, or a link to a name that cannot be made, is refused
        // at once; on the way to a refusal an existing FILE is never emptied, a new one never left
        {.name = "closed_stdout_as_file", .program = P::printing, .args = {"1000000", "/dev/stdout"}, .out = "",
         .err = "Cannot open /dev/stdout\n", .code = 2, .stdout_to = S::closed, .within_ms = 1000, .posix_only = true},
        {.name = "closed_stderr_as_file", .program = P::printing, .args = {"1000000", "/dev/stderr"}, .out = "",
         .err = "", .code = 2, .closed = {2}, .within_ms = 1000, .posix_only = true},
        {.name = "closed_stdin_as_file", .program = P::printing, .args = {"1000000", "/dev/stdin"}, .out = "",
         .err = "Cannot open /dev/stdin\n", .code = 2, .closed = {0}, .within_ms = 1000, .posix_only = true},
        {.name = "dangling_link_at_once", .program = P::printing, .args = {"1000000", "link"}, .out = "",
         .err = "Cannot open link\n", .code = 2, .others = {{"link", "(not a file)"}}, .within_ms = 1000,
         .links = {{"link", "missing/out.txt"}}, .posix_only = true},
        {.name = "link_loop_at_once", .program = P::printing, .args = {"1000000", "link"}, .out = "",
         .err = "Cannot open link\n", .code = 2, .others = {{"link", "(not a file)"}}, .within_ms = 1000,
         .links = {{"link", "link"}}, .posix_only = true},
        {.name = "link_to_new_file", .program = P::printing, .args = {"10", "link"}, .out = "", .err = "", .code = 0,
         .after = ten, .others = {{"link", ten}}, .links = {{"link", "out.txt"}}, .posix_only = true},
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
         .code = 0, .after = ten, .others = reading(link_chain(40), ten), .links = link_chain(40),
         .posix_only = true},
        {.name = "link_chain_of_41_at_once", .program = P::printing, .args = {"1000000", "link0"}, .out = "",
         .err = "Cannot open link0\n", .code = 2, .others = reading(link_chain(41), "(not a file)"),
         .within_ms = 1000, .links = link_chain(41), .posix_only = true},
        // a FIFO that the run may not write is refused before the computation
        {.name = "unwritable_fifo_at_once", .program = P::printing, .args = {"1000000", "fifo"}, .out = "",
         .err = "Cannot open fifo\n", .code = 2, .others = {{"fifo", "(not a file)"}}, .within_ms = 1000,
         .posix_only = true, .fifos = {"fifo"}},
        {.name = "descriptor_limit_file_kept", .program = P::printing, .args = {"1000", "out.txt"}, .out = "",
         .err = "Cannot open out.txt\n", .code = 2, .before = old, .after = old, .closed = {0}, .open_files = 3,
         .posix_only = true},
        {.name = "descriptor_limit_no_file_left", .program = P::printing, .args = {"1000", "out.txt"}, .out = "",
         .err = "", .code = 2, .closed = {2}, .open_files = 3, .posix_only = true},
    };
}

}  // namespace pitest
