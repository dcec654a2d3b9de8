// pi_buffer and pi_buffer_quiet as a user sees them.
#include "blackbox.h"
#include "reference.h"

using pitest::Case;
using pitest::exact_text;
using P = pitest::Program;
using S = pitest::Stdout;

namespace {

// These three strings are defined above the table because globals within one source file are
// initialized in order of definition, and the rows read them while the table is being built.
const std::string usage = "usage: pi #DIGITS [FILE]";
// Eleven digits without a decimal point, then a newline: 03141592653. The leading 0 belongs to the
// text, which is why a count of 0 still prints "0".
const std::string ten = exact_text(10) + "\n";
// At 41 characters this is longer than the 12 of the text for ten digits. If FILE were overwritten
// without being emptied first, the old tail would remain and the comparison with the new text
// would show it.
const std::string old = "previous content, longer than the digits\n";

// Exit codes follow the stage that fails: 1 for missing arguments, 2 for output that cannot be
// opened or written, 3 for a refused count, 4 for lack of memory. Rows with equal before and after
// texts require that FILE keeps its content. A count of 6 expects only five digits after the 0,
// since the sixth, a 9, is still held at the end; 768 stops at 762 for the same reason, with six
// nines held. Rows that skip over fields name them, because positional values would land in the
// wrong ones.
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
    {"held_nine_dropped",    P::printing, {"6"},                exact_text(5) + "\n", "", 0},
    {"six_nines_held",       P::printing, {"768"},              exact_text(762) + "\n", "", 0},
    {"thousand",             P::printing, {"1000"},             exact_text(1000) + "\n", "", 0},
    {"quiet_ten",            P::quiet,    {"10"},               "", "", 0},

    // FILE: created or emptied after the computation; the quiet program never opens it
    {.name = "file_created", .program = P::printing, .args = {"10", "out.txt"}, .out = "", .err = "", .code = 0,
     .after = ten},
    {.name = "file_replaced", .program = P::printing, .args = {"10", "out.txt"}, .out = "", .err = "", .code = 0,
     .before = old, .after = ten},
    {.name = "third_arg_ignored", .program = P::printing, .args = {"10", "out.txt", "x"}, .out = "",
     .err = "", .code = 0, .before = old, .after = ten},
    {"file_is_folder",       P::printing, {"10", "folder"},     "", "Cannot open folder\n", 2},
    {"file_dir_missing",     P::printing, {"10", "missing/out.txt"}, "", "Cannot open missing/out.txt\n", 2},
    {"file_empty_name",      P::printing, {"10", ""},           "", "Cannot open \n", 2},
    {.name = "quiet_file_untouched", .program = P::quiet, .args = {"10", "out.txt"}, .out = "", .err = "", .code = 0,
     .before = old, .after = old},
    {"quiet_file_not_made",  P::quiet,    {"10", "out.txt"},    "", "", 0},
    {"quiet_file_is_folder", P::quiet,    {"10", "folder"},     "", "", 0},

    // counts outside 0..16,953,818 are refused before anything is opened
    {.name = "negative", .program = P::printing, .args = {"-1", "out.txt"}, .out = "",
     .err = "Invalid # digits: -1\n", .code = 3, .before = old, .after = old},
    {"above_exact_range",    P::printing, {"16953819"},         "", "Invalid # digits: 16953819\n", 3},
    {"beyond_32_bits",       P::printing, {"99999999999", "out.txt"}, "", "Invalid # digits: 99999999999\n", 3},
    {"beyond_32_bits_neg",   P::printing, {" -99999999999"},    "", "Invalid # digits:  -99999999999\n", 3},
    {"quiet_negative",       P::quiet,    {"-5"},               "", "Invalid # digits: -5\n", 3},
    {"quiet_beyond_32_bits", P::quiet,    {"4294967306"},       "", "Invalid # digits: 4294967306\n", 3},

    // output that cannot be written is reported
    {.name = "stdout_full", .program = P::printing, .args = {"10"}, .out = "",
     .err = "Cannot write standard output\n", .code = 2, .stdout_to = S::full},
    {.name = "stdout_closed", .program = P::printing, .args = {"10"}, .out = "",
     .err = "Cannot write standard output\n", .code = 2, .stdout_to = S::closed},
    {"file_full",            P::printing, {"10", "/dev/full"},  "", "Cannot write /dev/full\n", 2},
    {.name = "quiet_stdout_closed", .program = P::quiet, .args = {"10"}, .out = "", .err = "", .code = 0,
     .stdout_to = S::closed},

    // memory that cannot be had: nothing written, FILE not opened
    {.name = "out_of_memory", .program = P::printing, .args = {"16953818", "out.txt"}, .out = "",
     .err = "Out of memory\n", .code = 4, .before = old, .after = old, .memory_limit = true},
    {.name = "quiet_out_of_memory", .program = P::quiet, .args = {"16953818"}, .out = "",
     .err = "Out of memory\n", .code = 4, .memory_limit = true},
};

// Adds nothing to the base fixture; it gives these tests a suite name of their own, so they can be
// filtered separately.
class BufferPrograms : public pitest::BlackBox {};

// The whole comparison happens in the inherited check, so a new scenario needs a new row and no
// new test code.
TEST_P(BufferPrograms, Run) { check(GetParam()); }

// The last argument names each test in place of its index. GoogleTest requires such names to be
// unique within the suite and made of letters, digits and underscores, so keep to that when adding
// rows.
INSTANTIATE_TEST_SUITE_P(Table, BufferPrograms, ::testing::ValuesIn(cases), pitest::case_name);

}  // namespace
